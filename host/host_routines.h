// The host routines the plug-ins call, under their host names. Each is looked up through the
// resolver on first use and cached; one that does not resolve is skipped and yields 0 / nil / 0.0.
#pragma once

#include "host/plugin_abi.h"

// Stores the resolver that every later lookup goes through (REALPluginMain's first step).
void HostSetResolver(REALResolver resolver);
// Whether the host offers a routine (for the callers that pick a fallback when it does not).
bool HostRoutineAvailable(const char* routineName);

// Registration and objects.
void RegisterPluginVersion(int32_t version);
double REALGetRBVersion();
void PluginRegisterClass(REALclassDefinition* definition);
void PluginRegisterClassExtension(REALclassExtension* extension);
void PluginRegisterMethod(REALmethodDefinition* method);
void PluginRegisterControl(REALcontrol* control);
REALobject PluginNewInstance(const char* className);
REALclassRef pluginObjectType(const char* className);
REALobject CreateInstance(REALclassRef classRef);
void REALLockObject(REALobject object);
void REALUnlockObject(REALobject object);
void RuntimeMsgBox(REALstring message);

// Strings.
REALstring REALBuildString(const char* bytes, int32_t length);
void REALLockString(REALstring string);
void REALUnlockString(REALstring string);
REALstring StringStr(double value);
const char* REALGetStringContents(REALstring string, size_t* byteCount);
uint32_t REALGetStringEncoding(REALstring string);

// Pictures.
void lockPictureDescription(REALpicture picture, REALpictureDescription* description);
void REALLockPictureDescription(REALpicture picture, REALpictureDescription* description, int32_t type);
void unlockPictureDescription(REALpicture picture);
REALpicture newPicture(int32_t width, int32_t height, int32_t depth);
REALpicture REALGetPictureMask(REALpicture picture, bool create);
REALpicture REALBuildPictureFromBuffer(int32_t width, int32_t height, int32_t format, const void* buffer,
                                       int32_t rowBytes);
REALgraphics pluginPictureGraphicsGetter(REALpicture picture);
void RuntimeGraphicsDrawPicture(REALgraphics graphics, REALpicture picture, int32_t x, int32_t y, int32_t width,
                                int32_t height, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                                int32_t sourceHeight);

// Controls and events.
bool REALinRuntime();
REALproc GetEventInstance(REALcontrolInstance instance, REALevent* event);
void GetControlBounds(REALcontrolInstance instance, REALrect16* bounds);
bool GetControlVisible(REALcontrolInstance instance);
bool GetTabPanelVisible(REALcontrolInstance instance);
bool REALGetControlFocus(REALcontrolInstance instance);
void REALSetControlFocus(REALcontrolInstance instance, bool focus);
bool controlEnabledGetter(REALcontrolInstance instance, intptr_t param);
bool controlActiveGetter(REALcontrolInstance instance, intptr_t param);
void REALInvalidateControl(REALcontrolInstance instance);
REALgraphics REALGetControlGraphics(REALcontrolInstance instance);
void* REALGraphicsDC(REALgraphics graphics);
REALwindow getControlWindow(REALcontrolInstance instance);
void* REALGetWindowHandle(REALwindow window);
int32_t REALGetWin32Charset();
