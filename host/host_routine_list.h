// Every routine the host serves to plug-ins, once: its host name and its C signature. The
// plug-in side's bindings (host_routines.h) and the runtime's registration (runtime/routines.cpp)
// are both expanded from this list, so the two sides cannot disagree on a name or a type.
// A new routine is one line here plus its runtime definition `rt::served::<name>`.
#pragma once

#include "host/plugin_abi.h"

// X(name, signature), grouped as the plug-ins use them.
#define VIMO_HOST_ROUTINES(X)                                                                     \
    /* Registration and objects. */                                                               \
    X(RegisterPluginVersion, void(int32_t version))                                               \
    X(REALGetRBVersion, double())                                                                 \
    X(PluginRegisterClass, void(REALclassDefinition * definition))                                \
    X(PluginRegisterClassExtension, void(REALclassExtension * extension))                         \
    X(PluginRegisterMethod, void(REALmethodDefinition * method))                                  \
    X(PluginRegisterControl, void(REALcontrol * control))                                         \
    X(PluginNewInstance, REALobject(const char* className))                                       \
    X(pluginObjectType, REALclassRef(const char* className))                                      \
    X(CreateInstance, REALobject(REALclassRef classRef))                                          \
    X(REALLockObject, void(REALobject object))                                                    \
    X(REALUnlockObject, void(REALobject object))                                                  \
    X(RuntimeMsgBox, void(REALstring message))                                                    \
    /* Strings. */                                                                                \
    X(REALBuildString, REALstring(const char* bytes, int32_t length))                             \
    X(REALLockString, void(REALstring string))                                                    \
    X(REALUnlockString, void(REALstring string))                                                  \
    X(StringStr, REALstring(double value))                                                        \
    X(REALGetStringContents, const char*(REALstring string, size_t * byteCount))                  \
    X(REALGetStringEncoding, uint32_t(REALstring string))                                         \
    /* Pictures. */                                                                               \
    X(lockPictureDescription, void(REALpicture picture, REALpictureDescription * description))    \
    X(REALLockPictureDescription,                                                                 \
      void(REALpicture picture, REALpictureDescription * description, int32_t type))              \
    X(unlockPictureDescription, void(REALpicture picture))                                        \
    X(newPicture, REALpicture(int32_t width, int32_t height, int32_t depth))                      \
    X(REALGetPictureMask, REALpicture(REALpicture picture, bool create))                          \
    X(REALBuildPictureFromBuffer,                                                                 \
      REALpicture(int32_t width, int32_t height, int32_t format, const void* buffer,              \
                  int32_t rowBytes))                                                              \
    X(pluginPictureGraphicsGetter, REALgraphics(REALpicture picture))                             \
    X(RuntimeGraphicsDrawPicture,                                                                 \
      void(REALgraphics graphics, REALpicture picture, int32_t x, int32_t y, int32_t width,       \
           int32_t height, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,                 \
           int32_t sourceHeight))                                                                 \
    /* Controls and events. */                                                                    \
    X(REALinRuntime, bool())                                                                      \
    X(GetEventInstance, REALproc(REALcontrolInstance instance, REALevent * event))                \
    X(GetControlBounds, void(REALcontrolInstance instance, REALrect16 * bounds))                  \
    X(GetControlVisible, bool(REALcontrolInstance instance))                                      \
    X(GetTabPanelVisible, bool(REALcontrolInstance instance))                                     \
    X(REALGetControlFocus, bool(REALcontrolInstance instance))                                    \
    X(REALSetControlFocus, void(REALcontrolInstance instance, bool focus))                        \
    X(controlEnabledGetter, bool(REALcontrolInstance instance, intptr_t param))                   \
    X(controlActiveGetter, bool(REALcontrolInstance instance, intptr_t param))                    \
    X(REALInvalidateControl, void(REALcontrolInstance instance))                                  \
    X(REALGetControlGraphics, REALgraphics(REALcontrolInstance instance))                         \
    X(REALGraphicsDC, void*(REALgraphics graphics))                                               \
    X(getControlWindow, REALwindow(REALcontrolInstance instance))                                 \
    X(REALGetWindowHandle, void*(REALwindow window))                                              \
    X(REALGetWin32Charset, int32_t())
