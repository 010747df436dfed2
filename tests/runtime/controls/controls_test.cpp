// The runtime's controls: a test plug-in's control constructed, opened, painted, clicked,
// dragged, keyed, scrolled, focused and closed, its events raised through closures with their
// declared arguments, input from the system routed to it, and the wheel delivered once.
#include <gtest/gtest.h>

#include "platform/extensions.h"
#include "platform/win32.h"
#include "runtime/routines.h"
#include "tests/support/test_support.h"

namespace rt::test {
namespace {

// The host with the Probe plug-in loaded, once per process.
Host& ControlHost() {
    // The static initialiser loads the plug-in on the first call and keeps the outcome. The
    // expectation below is checked on every call, so after a failed load each test reports it, not
    // just the first.
    static const bool loaded = Host::get().load(CONTROL_TEST_PLUGIN, nullptr);
    EXPECT_TRUE(loaded);
    return Host::get();
}

// All tests share one host and one plug-in log. SetUp and TearDown bring the host's version,
// run-time flag, charset and wheel routing back to known values, so a test may change them freely.
class Controls : public testing::Test {
protected:
    void SetUp() override {
        host_ = &ControlHost();
        host_->setVersion(5.5);
        // Throws away what an earlier test left in the log, for instance the lines written when
        // its control was destroyed.
        TakeLog();
    }
    void TearDown() override {
        host_->setVersion(5.5);
        host_->setInRuntime(true);
        host_->setWin32Charset(0);
        // Wheel routing belongs to the platform layer and not to the host, so it needs its own
        // reset.
        PlatformSetWheelToFocus(TRUE);
    }

    // A Probe at (10, 20), 40 x 30, in a host window at (100, 50) on the desktop, opened.
    std::unique_ptr<Control> MakeProbe(bool open = true) {
        auto control = Control::create("Probe", {10, 20, 40, 30}, 100, 50);
        // An ASSERT cannot be used in a function that returns a value, so the null case is tested
        // again before opening.
        EXPECT_NE(control, nullptr);
        // At version 5.5 the Probe fetches its handlers when it is opened. A test with events
        // passes false, implements them, and then calls Open.
        if (control != nullptr && open) {
            control->open();
        }
        // Drops the lines about construction and opening, so that a test sees just what it causes
        // itself.
        TakeLog();
        return control;
    }

    void Open(Control& control) {
        control.open();
        TakeLog();
    }

    std::string TakeLog() {
        std::vector<Value> none;
        // Reading the log also empties it, so successive calls return separate stretches of it.
        return host_->callGlobal("ProbeLog", none).value.text;
    }

    Value Call(const Control& control, const std::string& method, std::vector<Value> args = {}) {
        // Calls a method of the Probe by name through the host, as a BASIC program would, so the
        // plug-in's own routines run inside the control.
        CallResult result = host_->call(control.value(), method, args);
        EXPECT_TRUE(result.ok) << result.error;
        return result.value;
    }

    Host* host_ = nullptr;
};

TEST_F(Controls, LiveThroughConstructionOpenPaintCloseAndDestruction) {
    auto control = Control::create("Probe", {10, 20, 40, 30}, 100, 50);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(TakeLog(), "construct offset 32\n");
    // The control exists but is not open yet, which is early enough: at 5.5 the handlers are
    // fetched in Open.
    EXPECT_TRUE(control->implement("Opened", [&](std::vector<Value>&) { return Value::nil(); }));
    control->open();
    EXPECT_EQ(TakeLog(), "open\n");
    control->paint();
    EXPECT_EQ(TakeLog(), "redraw 40x30\n");
    EXPECT_EQ(host_->liveControls(), 1u);
    // One event was implemented, so one closure is alive, although the Probe asked for a handler
    // for each of its events.
    EXPECT_EQ(host_->liveEventClosures(), 1u);
    // Closing takes away the window while the object lives on; the destructor runs when the last
    // reference goes. The log is read after both steps and so shows their order and that each
    // callback ran once.
    control->close();
    EXPECT_EQ(control->window(), nullptr);
    control.reset();
    EXPECT_EQ(TakeLog(), "close\ndestroy\n");
    EXPECT_EQ(host_->liveControls(), 0u);
    EXPECT_EQ(host_->liveEventClosures(), 0u);
}

// Before 5.5 a control fetches its handlers while it is constructed: they are there already.
TEST_F(Controls, EventsGivenAtCreationAreThereForTheConstructor) {
    // Has to come before the control is created, since the plug-in's constructor asks for the
    // version.
    host_->setVersion(5.0);
    int opened = 0;
    // The handlers travel with the creation call because a later implement would come after the
    // constructor's fetch. At 5.0 the Probe does not fetch again in Open, so a count of 1 shows
    // that the constructor found the handler.
    auto control = Control::create("Probe", {0, 0, 10, 10}, 0, 0,
                                   {{"Opened", [&](std::vector<Value>&) { ++opened; return Value::nil(); }}});
    ASSERT_NE(control, nullptr);
    control->open();
    EXPECT_EQ(opened, 1);
}

TEST_F(Controls, UnknownClassesAndEventsAreRefused) {
    EXPECT_EQ(Control::create("NoSuchControl", {0, 0, 10, 10}), nullptr);
    // Counted before the refused creation: an equal count afterwards shows that no window was left
    // behind, and the empty log that the plug-in's constructor did not run.
    const size_t windows = PlatformLiveWindows();
    EXPECT_EQ(Control::create("Probe", {0, 0, 10, 10}, 0, 0,
                              {{"NoSuchEvent", [](std::vector<Value>&) { return Value::nil(); }}}),
              nullptr);
    EXPECT_EQ(PlatformLiveWindows(), windows);
    EXPECT_EQ(TakeLog(), "");
    auto control = MakeProbe();
    EXPECT_FALSE(control->implement("NoSuchEvent", [](std::vector<Value>&) { return Value::nil(); }));
    // Event names ignore case too: the declaration says GotFocus.
    EXPECT_TRUE(control->implement("gotfocus", [](std::vector<Value>&) { return Value::nil(); }));
}

TEST_F(Controls, PaintFillsTheControlWindowWhosePixelsCanBeRead) {
    auto control = MakeProbe();
    control->paint();
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels = control->windowPixels(&width, &height);
    ASSERT_EQ(width, 40);
    ASSERT_EQ(height, 30);
    for (uint32_t pixel : pixels) {
        // Pixels are read as 0xRRGGBB, while the plug-in's brush is a COLORREF with red in the low
        // byte. Its 0x0000FF therefore shows up as 0xFF0000.
        ASSERT_EQ(pixel, 0xFF0000u);
    }
    // The control's own graphics draws into the same window.
    Call(*control, "PaintBlock");
    pixels = control->windowPixels(&width, &height);
    // The index is row * 40 + column. The block has its first pixel at column 1, row 2 and its
    // last at column 4, row 4; the two pixels checked after them lie just outside and must still
    // be red.
    EXPECT_EQ(pixels[2 * 40 + 1], 0x00FF00u);
    EXPECT_EQ(pixels[4 * 40 + 4], 0x00FF00u);
    EXPECT_EQ(pixels[5 * 40 + 5], 0xFF0000u);
    EXPECT_EQ(pixels[2 * 40 + 0], 0xFF0000u);
}

TEST_F(Controls, InvalidationAsksForOnePaint) {
    auto control = MakeProbe();
    // Opening and clearing the log leave no paint pending, so the first update has nothing to do.
    EXPECT_FALSE(control->update());
    Call(*control, "Repaint");
    Call(*control, "Repaint");
    // Both requests are counted, but they merge into one pending paint: the first update performs
    // it and the second finds nothing.
    EXPECT_EQ(control->invalidations(), 2u);
    EXPECT_TRUE(control->update());
    EXPECT_FALSE(control->update());
    EXPECT_EQ(TakeLog(), "redraw 40x30\n");
}

TEST_F(Controls, EventsReceiveTheInstanceFirstAndTheirDeclaredArguments) {
    auto control = MakeProbe(false);
    std::vector<Value> seen;
    // Answers true for x = 15 alone, so one handler covers both outcomes of a click.
    control->implement("MouseDown", [&](std::vector<Value>& args) {
        seen = args;
        return Value::boolean(args[1].integer == 15);
    });
    Open(*control);
    EXPECT_TRUE(control->click(14, 25, kModifierShift));  // the handler says false: the control goes on
    // Three declared arguments and the instance in front make four. The coordinates reach the
    // handler as the client gave them.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].object.get(), control->instance());
    EXPECT_EQ(seen[1].integer, 14);
    EXPECT_EQ(seen[2].integer, 25);
    EXPECT_EQ(seen[3].integer, kModifierShift);
    // Click in the plug-in reverses the handler's answer, so true becomes false here.
    EXPECT_FALSE(control->click(15, 25));  // true from the handler
    EXPECT_EQ(TakeLog(), "click 14,25 m512\nclick 15,25 m0\n");
}

TEST_F(Controls, EventsOfEveryArgumentKindAndResult) {
    auto control = MakeProbe(false);
    control->implement("Measure", [](std::vector<Value>& args) {
        EXPECT_EQ(args[1].kind, Value::Kind::Double);
        EXPECT_EQ(args[1].real, 1.5);
        EXPECT_EQ(args[2].kind, Value::Kind::Hex);
        EXPECT_EQ(args[2].integer, 0x123456);
        EXPECT_TRUE(args[3].byRef);
        EXPECT_EQ(args[3].integer, 7);
        // The whole Value is replaced, so the new one no longer carries the ByRef mark. The number
        // must still be written back to the plug-in's variable, which "size -41" confirms.
        args[3] = Value::integerValue(-41);
        return Value::realValue(2.25);
    });
    control->implement("Describe", [](std::vector<Value>& args) {
        // Builds the text from the argument, so "<abc>" shows that the string passed both ways:
        // into the handler and out as its result.
        return Value::string("<" + args[1].text + ">");
    });
    Open(*control);
    EXPECT_EQ(Call(*control, "RaiseMeasure").real, 2.25);
    EXPECT_EQ(TakeLog(), "size -41\n");
    EXPECT_EQ(Call(*control, "RaiseDescribe", {Str("abc")}).text, "<abc>");
}

TEST_F(Controls, AnEventWithoutAHandlerHasNoFunction) {
    auto control = MakeProbe();  // opened with nothing implemented: every slot null
    EXPECT_EQ(Call(*control, "RaiseMeasure").real, -1.0);
    EXPECT_EQ(host_->liveEventClosures(), 0u);
    // Fetches the routine that the host serves to plug-ins, so that the test can call it with
    // arguments the Probe would not use.
    auto getEvent = VIMO_SERVED_ROUTINE(GetEventInstance);
    // Has the name of a real event but is a record of its own. As GotFocus is implemented next, a
    // null answer can come only from the record not being in the control's table.
    REALevent foreign{"GotFocus"};
    control->implement("GotFocus", [](std::vector<Value>&) { return Value::nil(); });
    EXPECT_EQ(getEvent(control->instance(), &foreign), nullptr);  // not one of the control's own
    EXPECT_EQ(getEvent(nullptr, &foreign), nullptr);
}

TEST_F(Controls, AThrowingHandlerGivesAZeroResult) {
    auto control = MakeProbe(false);
    // A C++ exception must not travel through the plug-in's callback, so it has to end in the
    // closure. The plug-in then sees a zero result, which for KeyDown means not handled.
    control->implement("KeyDown", [](std::vector<Value>&) -> Value { throw std::runtime_error("handler"); });
    Open(*control);
    EXPECT_FALSE(control->keyDown(65, 65));
}

TEST_F(Controls, ClientInputReachesTheCallbacks) {
    auto control = MakeProbe(false);
    std::string events;
    control->implement("MouseDrag", [&](std::vector<Value>& a) {
        events += "drag " + std::to_string(a[1].integer) + "," + std::to_string(a[2].integer) + ";";
        return Value::nil();
    });
    control->implement("MouseUp", [&](std::vector<Value>&) { events += "up;"; return Value::nil(); });
    control->implement("KeyDown", [&](std::vector<Value>& a) { return Value::boolean(a[1].integer == 0x25); });
    Open(*control);
    control->drag(30, 31);
    control->mouseUp(32, 33);
    // 0x25 is 37, the code the handler accepts, and the command modifier appears as m256 in the
    // log. The second key, 0x41 or 65, is turned down by the same handler.
    EXPECT_TRUE(control->keyDown(0x25, 0x25, kModifierCommand));
    EXPECT_FALSE(control->keyDown(0x41, 0x41));
    // Moves and exits change the log but not the events string, as the Probe has no BASIC event
    // for them.
    control->mouseMove(3, 4);
    control->mouseExit();
    EXPECT_EQ(events, "drag 30,31;up;");
    EXPECT_EQ(TakeLog(), "drag 30,31\nup 32,33\nkey 37 37 m256\nkey 65 65 m0\nmove 3,4\nexit\n");
}

TEST_F(Controls, FocusIsGainedAndLostOnceEach) {
    auto control = MakeProbe(false);
    int gained = 0;
    control->implement("GotFocus", [&](std::vector<Value>&) { ++gained; return Value::nil(); });
    Open(*control);
    Call(*control, "FocusMe");  // REALSetControlFocus(instance, true)
    // The control already has the focus, so the second request causes no callback. The same holds
    // for the second setFocus(false).
    Call(*control, "FocusMe");
    EXPECT_TRUE(control->focused());
    // The system focus lies with the host window and not with the control's own window. The host
    // keeps track of which control is focused and passes input on.
    EXPECT_EQ(GetFocus(), control->hostWindow());
    control->setFocus(false);
    control->setFocus(false);
    EXPECT_EQ(gained, 1);
    EXPECT_EQ(TakeLog(), "gained focus 1\nlost focus 0\n");
}

TEST_F(Controls, StateChangesCarryTheirBitAndTheNewState) {
    auto control = MakeProbe(false);
    std::string states;
    control->implement("StateChanged", [&](std::vector<Value>& a) {
        // A capital letter stands for a true flag: after the number come enabled, visible and
        // active.
        states += std::to_string(a[1].integer) + (a[2].integer ? "E" : "e") + (a[3].integer ? "V" : "v") +
                  (a[4].integer ? "A" : "a") + " ";
        return Value::nil();
    });
    Open(*control);
    control->setEnabled(false);
    control->setEnabled(false);  // no change: no callback
    control->setVisible(false);
    EXPECT_FALSE(IsWindowVisible(control->window()));
    control->setVisible(true);
    // The control itself is visible again at this point, so the second "4evA" is due to the tab
    // panel alone.
    control->setTabPanelVisible(false);
    control->setActive(false);
    control->setBounds({5, 6, 20, 10});
    // In order: disabled, hidden, shown, panel hidden, deactivated, moved. Flags already changed
    // stay as they are, so the last entry, for the bounds, shows all three false.
    EXPECT_EQ(states, "2eVA 4evA 4eVA 4evA 1eva 8eva ");
    RECT rect{};
    GetWindowRect(control->window(), &rect);
    // Bounds are relative to the host window at (100, 50): 100 + 5 is 105 and 50 + 6 is 56.
    EXPECT_EQ(rect.left, 105);
    EXPECT_EQ(rect.top, 56);
    EXPECT_EQ(rect.right - rect.left, 20);
    EXPECT_EQ(rect.bottom - rect.top, 10);
}

TEST_F(Controls, HostRoutinesAnswerForTheInstance) {
    auto control = MakeProbe();
    // HostInfo compares the parent of the window that the plug-in learns in its first paint.
    control->paint();
    host_->setInRuntime(false);
    host_->setWin32Charset(0x1234);
    // The charset is printed in decimal: 0x1234 is 4660.
    EXPECT_EQ(Call(*control, "HostInfo").text, "parent 1 runtime 0 charset 4660");

    auto bounds = VIMO_SERVED_ROUTINE(GetControlBounds);
    REALrect16 rect{};
    bounds(control->instance(), &rect);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.left, 10);
    // The edges come from position and size: 20 + 30 is the bottom and 10 + 40 the right.
    EXPECT_EQ(rect.bottom, 50);
    EXPECT_EQ(rect.right, 50);
    // 30000 + 5000 is 35000, which is held at 32767, and -32000 - 5000 is -37000, held at -32768.
    // Plain truncation to 16 bits would flip the signs.
    control->setBounds({30000, -32000, 5000, -5000});  // edges beyond 16 bits saturate
    bounds(control->instance(), &rect);
    EXPECT_EQ(rect.left, 30000);
    EXPECT_EQ(rect.right, 32767);
    EXPECT_EQ(rect.top, -32000);
    EXPECT_EQ(rect.bottom, -32768);

    // Nothing that is not a control gets an answer.
    REALrect16 untouched{1, 2, 3, 4};
    bounds(nullptr, &untouched);
    EXPECT_EQ(untouched.right, 4);
    auto visible = VIMO_SERVED_ROUTINE(GetControlVisible);
    auto window = VIMO_SERVED_ROUTINE(getControlWindow);
    auto handle = VIMO_SERVED_ROUTINE(REALGetWindowHandle);
    auto graphics = VIMO_SERVED_ROUTINE(REALGetControlGraphics);
    EXPECT_FALSE(visible(nullptr));
    EXPECT_EQ(window(nullptr), nullptr);
    // A control instance is not a window object, so it has no window handle. The way to the handle
    // goes through getControlWindow first, as the last check does.
    EXPECT_EQ(handle(control->instance()), nullptr);
    EXPECT_EQ(graphics(nullptr), nullptr);
    EXPECT_EQ(handle(window(control->instance())), control->hostWindow());
}

// Input as the system delivers it, at screen coordinates: the host window is at (100, 50)
// and the control at (10, 20) in it.
TEST_F(Controls, SystemMouseInputBecomesCallbacksInParentCoordinates) {
    auto control = MakeProbe();
    // Screen (115, 75) is (15, 25) in the host window and (5, 5) in the control. Moves are
    // reported relative to the control, clicks, drags and releases relative to the host window.
    PlatformMouseMove(115, 75);
    PlatformMouseButton(115, 75, 0, TRUE);
    PlatformMouseMove(170, 90);  // outside the control: the capture keeps it a drag
    // Releasing the button outside still reaches the control, at 170 - 100 = 70 and 90 - 50 = 40.
    PlatformMouseButton(170, 90, 0, FALSE);
    PlatformMouseMove(120, 80);
    // (102, 52) is (2, 2) in the host window, to the left of and above the control, so the move
    // becomes an exit.
    PlatformMouseMove(102, 52);  // over the host window only
    EXPECT_EQ(TakeLog(), "move 5,5\nclick 15,25 m0\ndrag 70,40\nup 70,40\nmove 10,10\nexit\n");
}

TEST_F(Controls, ARefusedClickGetsNoDragOrMouseUp) {
    auto control = MakeProbe(false);
    // True from the handler makes the Probe's click callback answer false, and the host then does
    // not follow the button any further.
    control->implement("MouseDown", [](std::vector<Value>&) { return Value::boolean(true); });
    Open(*control);
    PlatformMouseButton(115, 75, 0, TRUE);
    PlatformMouseButton(115, 75, 0, FALSE);
    EXPECT_EQ(TakeLog(), "click 15,25 m0\n");
}

TEST_F(Controls, SystemKeysReachTheFocusedControl) {
    auto control = MakeProbe();
    PlatformKey(0x28, TRUE);
    control->setFocus(true);
    TakeLog();
    PlatformKey(0x28, TRUE);
    // Releasing a key produces no callback, so a press and a release leave one line. 0x28 is 40,
    // given as both character and key code.
    PlatformKey(0x28, FALSE);
    EXPECT_EQ(TakeLog(), "key 40 40 m0\n");
}

// Each way a notch can arrive reaches the control once: as the callback (5.5 with a wheel
// callback) or as WM_MOUSEWHEEL to its window, never both, subclassed or not.
TEST_F(Controls, AWheelNotchArrivesOnce) {
    struct Case {
        double version;
        bool subclassed;
        bool fromSystem;
        const char* log;
    };
    // The expected logs follow from two rules: 5.5 uses the callback whether subclassed or not,
    // while 5.0 sends the window message, which leaves a line only when the Probe has subclassed
    // its window.
    const Case cases[] = {
        {5.5, false, false, "wheel 20,30 d1\n"},
        {5.5, true, false, "wheel 20,30 d1\n"},
        {5.0, true, false, "wm wheel -120\n"},
        {5.0, false, false, ""},
        {5.5, false, true, "wheel 20,30 d1\n"},
        {5.5, true, true, "wheel 20,30 d1\n"},
        {5.0, true, true, "wm wheel -120\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << (c.subclassed ? " subclassed" : "")
                                        << (c.fromSystem ? " from the system" : ""));
        // Set before the control is made, because the version also decides when the Probe fetches
        // its handlers.
        host_->setVersion(c.version);
        auto control = MakeProbe();
        // Subclass needs the window handle that the Probe stores while painting.
        control->paint();
        control->setFocus(true);
        if (c.subclassed) {
            Call(*control, "Subclass");
        }
        TakeLog();
        if (c.fromSystem) {
            // (120, 80) less the host window's (100, 50) gives the 20,30 in the log. The system
            // counts a turn towards the user as negative, the callback as positive, so -120
            // arrives as 1.
            PlatformMouseWheel(120, 80, -WHEEL_DELTA);  // to the focus: the host window
        } else {
            control->wheel(20, 30, 1);
        }
        EXPECT_EQ(TakeLog(), c.log);
        if (c.subclassed) {
            // The window gets its old procedure back before the control goes out of scope, since
            // ProbeWindowProc reads instance data that is freed with the control.
            Call(*control, "Unsubclass");
        }
    }
}

// The wheel sent straight to the control's window (the mouse over it, not the focus) reaches
// a subclassing control once and is not handed up to the host window.
TEST_F(Controls, AWheelMessageToTheControlWindowIsNotPassedUp) {
    auto control = MakeProbe();
    control->paint();
    control->setFocus(true);
    Call(*control, "Subclass");
    TakeLog();
    // Delivers the wheel to the window under the pointer: the control covers (110, 70) to (150,
    // 100) on the screen, and (120, 80) lies inside.
    PlatformSetWheelToFocus(FALSE);
    PlatformMouseWheel(120, 80, 2 * WHEEL_DELTA);
    // Two notches stay one message of 240. If it were passed up, the host window would route it to
    // the focused control again and a second line would appear.
    EXPECT_EQ(TakeLog(), "wm wheel 240\n");
    Call(*control, "Unsubclass");
}

TEST_F(Controls, SeveralNotchesAreOneCallEach) {
    auto control = MakeProbe(false);
    int total = 0;
    control->implement("Scrolled", [&](std::vector<Value>& a) { total += int(a[1].integer); return Value::nil(); });
    Open(*control);
    // The callback takes one notch at a time, so -3 becomes three calls of -1 each.
    control->wheel(0, 0, -3);
    EXPECT_EQ(total, -3);
    EXPECT_EQ(TakeLog(), "wheel 0,0 d-1\nwheel 0,0 d-1\nwheel 0,0 d-1\n");
    // A turn is limited to 273 notches. The two extreme values therefore cancel out, -3 - 273 +
    // 273 = -3, and the loop behind them stays short.
    control->wheel(0, 0, INT32_MIN);
    control->wheel(0, 0, INT32_MAX);
    EXPECT_EQ(total, -3);  // 273 notches each way
}

// A client can make one call of the wheel callback with any delta, whatever the host version.
TEST_F(Controls, OneWheelCallbackCarriesTheDeltaAsGiven) {
    host_->setVersion(5.0);
    auto control = MakeProbe(false);
    Open(*control);
    TakeLog();
    // Skips both the splitting into notches and the version test that wheel applies: at 5.0 the
    // callback still runs, once, with 3 or -1000 unchanged. True is what the Probe's Wheel
    // returns.
    EXPECT_TRUE(control->wheelCallback(15, 25, 3));
    EXPECT_TRUE(control->wheelCallback(0, 0, -1000));
    EXPECT_EQ(TakeLog(), "wheel 15,25 d3\nwheel 0,0 d-1000\n");
}

// The largest turn as one message: -273 x 120 fits the message's signed 16 bits.
TEST_F(Controls, ALargeTurnIsOneMessageThatFits) {
    host_->setVersion(5.0);
    auto control = MakeProbe();
    control->paint();
    Call(*control, "Subclass");
    TakeLog();
    // Limited to 273 notches and with the sign reversed, this is -273 * 120 = -32760; 274 notches
    // would already need 32880, more than 32767. The -300 below is cut in the same way and gives
    // 32760.
    control->wheel(0, 0, INT32_MAX);
    control->wheel(0, 0, -300);
    EXPECT_EQ(TakeLog(), "wm wheel -32760\nwm wheel 32760\n");
    Call(*control, "Unsubclass");
}

TEST_F(Controls, AnInstanceMadeByAPlugInHasDefaultBoundsAndNoWindow) {
    ControlHost();
    auto newInstance = VIMO_SERVED_ROUTINE(PluginNewInstance);
    // Takes the way by which a plug-in makes an instance, without Control::create, so there is no
    // host window and no opening.
    REALobject instance = newInstance("Probe");
    ASSERT_NE(instance, nullptr);
    auto bounds = VIMO_SERVED_ROUTINE(GetControlBounds);
    REALrect16 rect{};
    bounds(instance, &rect);
    // The size comes from the 40 and 30 in the Probe's definition, as nobody gave this instance
    // bounds.
    EXPECT_EQ(rect.right, 40);
    EXPECT_EQ(rect.bottom, 30);
    auto graphics = VIMO_SERVED_ROUTINE(REALGetControlGraphics);
    // Without a window there is nothing to draw on, so the answer is null.
    EXPECT_EQ(graphics(instance), nullptr);
    // Gives up the one reference, which destroys the instance at once. The log holds no open or
    // close line, as neither took place.
    VIMO_SERVED_ROUTINE(REALUnlockObject)(instance);
    EXPECT_EQ(TakeLog(), "construct offset 32\ndestroy\n");
}

}  // namespace
}  // namespace rt::test
