/*
 * Runs the engine in an SDL window with an OpenGL context. Open brings up video, window, context,
 * renderer and game pads in that order, and Close takes them down again. Each RunFrame measures
 * the time, turns SDL's events into pointer, key and axis input, runs one engine frame and then
 * swaps the buffers or leaves the swap for later. A postponed swap is made through the renderer's
 * beforeDraw hook, just before the next picture is drawn. Everything shared between these steps
 * lives in State, whose window pointer doubles as the sign that the backend is open.
 */
#include "engine/backend/SdlBackend.h"

#include "engine/backend/DriverMessages.h"
#include "engine/backend/PageCanvas.h"

#include "engine/backend/Screenshot.h"
#include "engine/core/Debug.h"
#include "engine/core/OutsideText.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include <SDL.h>
#include "engine/render/GlApi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <set>

namespace engine {

namespace {

// Mesa's llvmpipe and softpipe, and other renderers that name themselves software.
bool IsSoftwareRasteriser(const GLubyte* renderer)
{
    // glGetString gives null when it fails, and a std::string must not be built from null.
    if (!renderer)
        return false;
    const std::string name = reinterpret_cast<const char*>(renderer);
    for (const char* word : {"llvmpipe", "softpipe", "Software"})
        if (name.find(word) != std::string::npos)
            return true;
    return false;
}

} // namespace

// What the backend keeps between calls, with the helpers that translate SDL's input into the
// engine's. The engine is borrowed; window, context and opened pads belong to this state until
// Close releases them.
struct SdlBackend::State {
    Engine* engine = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    // The pause state last passed to the engine. It is lifted only when the window is both focused
    // and not minimised.
    bool paused = false;
    bool focused = true;
    bool minimised = false;
    bool fixedStep = false;
    double fixedDeltaTime = 1.0 / 60.0;
    // Frames are shown one step late (a software rasteriser's), and the last one drawn is not yet shown.
    bool latePresent = false;
    bool presentPending = false;
    // The mouse and one finger share a single pointer, so at most one of these two flags is set at
    // a time; finger means something only while fingerDown is set.
    bool mouseDown = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;
    // The size as reported, which may be 0; the Screen is given at least 1.
    int drawableW = 0, drawableH = 0;
    // 0 until the first frame after Open, when there is no earlier time to measure from.
    Uint64 lastCounter = 0;
    // Where to save the picture at the end of the running frame; empty when none is wanted.
    std::string pendingScreenshot;

    void UpdateSize()
    {
        // In a page the canvas gives the size; elsewhere PixelSize returns false and SDL is asked.
        if (!PageCanvas::PixelSize(drawableW, drawableH))
            SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        Screen& s = engine->GetOrAddSystem<Screen>();
        // A size of 0 becomes 1, so that code dividing by the Screen's width or height has a
        // usable number.
        s.pixelWidth = drawableW > 0 ? drawableW : 1;
        s.pixelHeight = drawableH > 0 ? drawableH : 1;
    }

    // Window coordinates (mouse) to drawable pixels (what the Screen and the pointer use).
    Vector2 FromWindow(int x, int y) const
    {
        // The two differ on high DPI displays: with a 540 wide window and 1080 drawable pixels the
        // scale is 2, and x = 100 becomes 200. A window size of 0 falls back to a scale of 1.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        float sx = ww > 0 ? static_cast<float>(drawableW) / static_cast<float>(ww) : 1.0f;
        float sy = wh > 0 ? static_cast<float>(drawableH) / static_cast<float>(wh) : 1.0f;
        return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
    }
    Vector2 FromTouch(float x, float y) const
    {
        // SDL gives finger positions as fractions of the window, 0..1, so they are scaled by the
        // drawable size directly: 0.5 of 1080 is 540.
        return {x * static_cast<float>(drawableW), y * static_cast<float>(drawableH)};
    }

    void SetPaused(bool p)
    {
        // Focus loss and minimising often arrive together; the engine hears about a change once.
        if (p == paused)
            return;
        paused = p;
        engine->SetApplicationPaused(p);
    }

    // Held keys as the events told us (the keyboard state array misses events pushed by tests and tools).
    std::set<std::string> held;

    // Game pads by instance id, with the buttons each holds: unplugging one lets go of them.
    struct Pad {
        // Opened by OpenPad; closed by ClosePad when unplugged, or by Close.
        SDL_GameController* controller = nullptr;
        std::set<std::string> buttons;
        float leftX = 0.0f, leftY = 0.0f;
    };
    std::map<SDL_JoystickID, Pad> pads;
    bool padsOpened = false; // we started the controller subsystem
    // How many pads hold the button. Pads share the key names, so a key is down while this is
    // above 0.
    int padHolders(const std::string& button) const
    {
        int n = 0;
        for (const auto& [id, pad] : pads)
            n += static_cast<int>(pad.buttons.count(button));
        return n;
    }

    // Takes a device index, which can shift as pads come and go; from here on the pad is known by
    // its instance id, which stays the same while it is connected.
    void OpenPad(int deviceIndex)
    {
        if (!SDL_IsGameController(deviceIndex))
            return;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        // A pad can be offered twice: Open goes through the pads already there, and SDL also
        // queues an added event for them.
        if (id < 0 || pads.count(id))
            return;
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) {
            Debug::Log(std::string("a game pad could not be opened: ") + SDL_GetError());
            return;
        }
        pads[id].controller = controller;
        const char* name = SDL_GameControllerName(controller);
        Debug::Log(std::string("game pad connected: ") + OutsideText::Printable(name ? name : "unnamed", 80));
    }

    void ClosePad(SDL_JoystickID id)
    {
        auto it = pads.find(id);
        if (it == pads.end())
            return;
        // Taken out before the pad is erased, so that padHolders below counts the remaining pads
        // alone. If two pads hold "Pad South" and one is unplugged, the count is still 1 and the
        // key stays down.
        std::set<std::string> buttons = std::move(it->second.buttons);
        const bool stickWasOurs = lastStickPad == id;
        SDL_GameControllerClose(it->second.controller);
        pads.erase(it);
        InputSystem& in = engine->input();
        for (const std::string& b : buttons)
            if (padHolders(b) == 0)
                in.SetKey(b, false, InputDevice::Gamepad);
        // No more motion events will come from this pad, so a stick that was pushed when it was
        // unplugged would otherwise stay pushed.
        if (stickWasOurs) {
            in.SetAxis("Pad LeftX", 0.0f);
            in.SetAxis("Pad LeftY", 0.0f);
        }
        Debug::Log("game pad disconnected");
    }

    void PadButton(SDL_JoystickID id, Uint8 button, bool down)
    {
        const char* name = PadButtonName(button);
        auto it = pads.find(id);
        if (!name || it == pads.end())
            return;
        const std::string key = name;
        // The key is sent only when the count moves between none and some. With a second pad
        // pressing the same button the count goes from 1 to 2 and nothing is sent; the key is
        // released when the last pad lets go.
        const bool before = padHolders(key) > 0;
        if (down)
            it->second.buttons.insert(key);
        else
            it->second.buttons.erase(key);
        const bool after = padHolders(key) > 0;
        if (before != after)
            engine->input().SetKey(key, after, InputDevice::Gamepad);
    }

    SDL_JoystickID lastStickPad = -1;
    void PadAxis(SDL_JoystickID id, Uint8 axis, Sint16 raw)
    {
        auto it = pads.find(id);
        if (it == pads.end() || (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY))
            return;
        // The raw range is lopsided: 32767 gives exactly 1, while -32768 would give slightly less
        // than -1 and is cut off there.
        const float value = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
        (axis == SDL_CONTROLLER_AXIS_LEFTX ? it->second.leftX : it->second.leftY) = value;
        // The stick the player moves last is the one read; a resting stick's jitter does not take over.
        if (std::fabs(value) >= kStickUse || lastStickPad == id || lastStickPad < 0) {
            lastStickPad = id;
            InputSystem& in = engine->input();
            // Both axes are sent although one changed: when another pad takes over, neither value
            // may be left from the previous pad.
            in.SetAxis("Pad LeftX", it->second.leftX);
            in.SetAxis("Pad LeftY", it->second.leftY);
            // Small movements still steer but do not mark the pad as the device in use. The limit
            // is about half way, a raw value of 16384.
            if (std::fabs(value) >= kStickUse)
                in.NoteDevice(InputDevice::Gamepad);
        }
    }

    static constexpr float kStickUse = 0.5f; // a stick pushed this far counts as the pad being used

    // Names buttons by their place on the pad rather than by their label. Null for the others,
    // which PadButton then ignores.
    static const char* PadButtonName(Uint8 button)
    {
        switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "Pad South";
        case SDL_CONTROLLER_BUTTON_B: return "Pad East";
        case SDL_CONTROLLER_BUTTON_X: return "Pad West";
        case SDL_CONTROLLER_BUTTON_Y: return "Pad North";
        case SDL_CONTROLLER_BUTTON_BACK: return "Pad Back";
        case SDL_CONTROLLER_BUTTON_START: return "Pad Start";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Pad LeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Pad RightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Pad Up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "Pad Down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Pad Left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Pad Right";
        default: return nullptr;
        }
    }

    // Builds both axes from the held keys. Opposite keys cancel out, so Left with D gives 0, and
    // two keys for the same direction still give 1.
    void UpdateAxes()
    {
        InputSystem& in = engine->input();
        auto down = [&](const char* a, const char* b) { return held.count(a) || held.count(b); };
        in.SetAxis("Horizontal", (down("Right", "D") ? 1.0f : 0.0f) - (down("Left", "A") ? 1.0f : 0.0f));
        in.SetAxis("Vertical", (down("Up", "W") ? 1.0f : 0.0f) - (down("Down", "S") ? 1.0f : 0.0f));
    }
};

// The state exists from construction on, so the size and isOpen can be asked before Open: 0 by 0,
// and not open.
SdlBackend::SdlBackend() : state(std::make_unique<State>()) {}

SdlBackend::~SdlBackend() { Close(); }

// Each failing path in Open leaves the window null, so a failed Open reads as closed.
bool SdlBackend::isOpen() const { return state->window != nullptr; }
bool SdlBackend::gles() const { return state->gles; }
int SdlBackend::width() const { return state->drawableW; }
int SdlBackend::height() const { return state->drawableH; }

// Empty without a context, or when GL gives no answer.
std::string SdlBackend::glVersion() const
{
    if (!state->context)
        return {};
    const GLubyte* v = glGetString(GL_VERSION);
    return v ? reinterpret_cast<const char*>(v) : "";
}

// One thread for about every 16 tiles of 64 × 64 pixels, rounded to the nearest and kept between 1
// and the number of cores. 540 × 960 is 9 × 15 = 135 tiles, and (135 + 8) / 16 gives 8 threads; on
// 4 cores it is 4.
int SdlBackend::SoftwareRasterThreads(int width, int height, int cores)
{
    constexpr int kTile = 64, kTilesPerThread = 16;
    const long tiles = static_cast<long>((std::max(width, 1) + kTile - 1) / kTile) * ((std::max(height, 1) + kTile - 1) / kTile);
    const long threads = (tiles + kTilesPerThread / 2) / kTilesPerThread;
    return static_cast<int>(std::clamp<long>(threads, 1, std::max(cores, 1)));
}

// Steps depend on their order: hints and environment variables come before SDL starts video, GL
// attributes before the window, and the context before the renderer. Each failure undoes what was
// started and leaves its reason in error. Missing vsync or game pads are logged and do not count
// as failure.
bool SdlBackend::Open(Engine& engine, const BackendOptions& options, std::string& error)
{
    // Opening again starts from nothing: an earlier window and its context go first.
    Close();
    State& st = *state;
    st.engine = &engine;
    st.gles = options.gles || PageCanvas::inPage();
    st.fixedStep = options.fixedStep;
    st.fixedDeltaTime = options.fixedDeltaTime;
    // The mouse and the fingers each arrive once: no synthetic events from one for the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Mesa reads this when it sets up its screen, before any context exists. Mesa announces every
    // option set from the environment on standard error unless told to keep quiet: a player should not
    // read about our own setting, so the notice goes unless whoever started us asked Mesa to talk.
    static bool ownSetting = false;
    // ownSetting is static and so outlives this backend: a later Open may change a value set here,
    // while one that was in the environment beforehand is kept.
    if (!SDL_getenv("mesa_glthread") || ownSetting) {
        SDL_setenv("mesa_glthread", options.driverThread ? "true" : "false", 1);
        if (!SDL_getenv("MESA_DEBUG"))
            SDL_setenv("MESA_DEBUG", "silent", 1);
        ownSetting = true;
    }
    // The same for the rasteriser's thread count, which Mesa otherwise sets to the machine's cores;
    // a count that is not the one we set last was chosen by whoever started us.
    static std::string ownThreads;
    const char* threadsNow = SDL_getenv("LP_NUM_THREADS");
    // Compared before ownThreads is replaced. A count set by an earlier Open is worked out again
    // for the new size; any different count stays.
    if (!threadsNow || threadsNow == ownThreads) {
        ownThreads = std::to_string(SoftwareRasterThreads(options.width, options.height, SDL_GetCPUCount()));
        SDL_setenv("LP_NUM_THREADS", ownThreads.c_str(), 1);
    }
    DriverMessages::SendToLog();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a display: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // Refused here, where the reason can be given plainly, rather than at the context, which this
    // driver cannot provide.
    if (driver && std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "cannot open a display: the dummy video driver has no OpenGL";
        return false;
    }
    // Without a window system SDL falls back to its offscreen driver on its own: a window nobody sees.
    // Only a run that asks for that driver by name gets it.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "offscreen") == 0 && !(asked && std::strcmp(asked, "offscreen") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "cannot open a display: no window system is running";
        return false;
    }
    // Attributes stay set in SDL between windows; clearing them keeps an earlier Open's ES or core
    // profile out of this one.
    SDL_GL_ResetAttributes();
    if (st.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    // In a page the canvas sets its own pixel size, so neither flag applies there.
    if (!PageCanvas::inPage()) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= options.resizable ? SDL_WINDOW_RESIZABLE : 0;
    }
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    st.window = SDL_CreateWindow(options.title ? options.title : "Downhill", SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!st.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    st.context = SDL_GL_CreateContext(st.window);
    if (!st.context) {
        // The error text is read before the clean-up below, whose SDL calls could replace it.
        error = std::string("cannot create an ") + (st.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                " context: " + SDL_GetError();
        SDL_DestroyWindow(st.window);
        st.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(st.window, st.context);
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0)
        Debug::Log(std::string("vsync unavailable: ") + SDL_GetError());
    if (!options.vsync)
        SDL_GL_SetSwapInterval(0);
    // Done before the renderer starts, so that the Screen already holds the real pixel size.
    st.UpdateSize();
    std::string why;
    Renderer& renderer = engine.GetOrAddSystem<Renderer>();
    // Window and context both exist by now, so Close can do the whole clean-up.
    if (!renderer.InitGraphics(st.gles, why)) {
        error = "cannot set up the renderer: " + why;
        Close();
        return false;
    }
    st.presentPending = false;
    // In a page the browser shows the canvas when the frame's callback returns, whatever draws it.
    st.latePresent = options.latePresentInSoftware && !PageCanvas::inPage() && IsSoftwareRasteriser(glGetString(GL_RENDERER));
    // Shows the previous frame just before the next is drawn over it. The hook holds this
    // backend's pointer, which is why Close clears it.
    renderer.beforeDraw = [this] { PresentPending(); };
    // The first frame then runs with 1/60 s and is left out of the statistics, so the time spent
    // opening is not taken for a slow frame.
    st.lastCounter = 0;
    // Game pads are welcome, never needed: without the subsystem the game plays by touch and keys.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        st.padsOpened = true;
        // Pads plugged in before the start; later ones come through PumpEvents.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            st.OpenPad(i);
    } else {
        Debug::Log(std::string("no game pads: ") + SDL_GetError());
    }
    return true;
}

void SdlBackend::Close()
{
    State& st = *state;
    // Makes a second call harmless, such as the destructor's after an explicit Close.
    if (!st.window)
        return;
    // The renderer's GL objects can be released only with their context current, so this comes
    // before ShutdownGraphics, and the context is deleted after it.
    SDL_GL_MakeCurrent(st.window, st.context);
    st.presentPending = false;
    // Controllers are closed before their subsystem is shut down, since that would leave the
    // pointers dangling.
    for (auto& [id, pad] : st.pads)
        SDL_GameControllerClose(pad.controller);
    st.pads.clear();
    st.lastStickPad = -1;
    if (st.padsOpened)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    st.padsOpened = false;
    // GetSystem rather than GetOrAddSystem: closing should not create a renderer just to shut it
    // down.
    if (st.engine)
        if (Renderer* r = st.engine->GetSystem<Renderer>()) {
            r->beforeDraw = nullptr;
            r->ShutdownGraphics();
        }
    if (st.context)
        SDL_GL_DeleteContext(st.context);
    SDL_DestroyWindow(st.window);
    st.context = nullptr;
    st.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Empties SDL's queue into the engine's input before the frame runs. Pointer events are queued in
// the order they came, keys are set one by one, and the keyboard axes are worked out once at the
// end from the keys then held.
void SdlBackend::PumpEvents()
{
    State& st = *state;
    if (!st.window)
        return;
    InputSystem& in = st.engine->input();
    SDL_Event e;
    bool keysChanged = false;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            st.engine->Quit();
            break;
        case SDL_WINDOWEVENT:
            // Events for other windows of the same program are passed over.
            if (e.window.windowID != SDL_GetWindowID(st.window))
                break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                st.engine->Quit();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                st.focused = false;
                st.SetPaused(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                st.focused = true;
                // Focus and minimising are tracked apart because their events can come in either
                // order: a window that gains focus while still minimised stays paused until it is
                // restored.
                if (!st.minimised)
                    st.SetPaused(false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                st.minimised = true;
                st.SetPaused(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                st.minimised = false;
                if (st.focused)
                    st.SetPaused(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                st.UpdateSize();
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Leaves out mouse events SDL makes from touches, and a mouse press while a finger is
            // the pointer: two Downs without an Up between them would confuse whoever follows the
            // pointer.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || st.fingerDown)
                break;
            st.mouseDown = true;
            in.QueueEvent({PointerEvent::Type::Down, st.FromWindow(e.button.x, e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            // Movement counts without a button held too, so the pointer's position is known before
            // a press.
            if (e.motion.which == SDL_TOUCH_MOUSEID || st.fingerDown)
                break;
            in.QueueEvent({PointerEvent::Type::Move, st.FromWindow(e.motion.x, e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            // An Up is passed on only if its Down was, so a press that was turned away leaves no
            // stray release.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !st.mouseDown)
                break;
            st.mouseDown = false;
            in.QueueEvent({PointerEvent::Type::Up, st.FromWindow(e.button.x, e.button.y)});
            break;
        case SDL_FINGERDOWN:
            // A finger turned away here stays ignored for its whole touch, since fingerDown or
            // finger will not match its later events.
            if (st.fingerDown || st.mouseDown)
                break; // only the first finger is the pointer
            st.fingerDown = true;
            st.finger = e.tfinger.fingerId;
            in.QueueEvent({PointerEvent::Type::Down, st.FromTouch(e.tfinger.x, e.tfinger.y)});
            break;
        case SDL_FINGERMOTION:
            if (st.fingerDown && e.tfinger.fingerId == st.finger)
                in.QueueEvent({PointerEvent::Type::Move, st.FromTouch(e.tfinger.x, e.tfinger.y)});
            break;
        case SDL_FINGERUP:
            if (st.fingerDown && e.tfinger.fingerId == st.finger) {
                st.fingerDown = false;
                in.QueueEvent({PointerEvent::Type::Up, st.FromTouch(e.tfinger.x, e.tfinger.y)});
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL uses the same field differently: a device index when a pad is added, an instance
            // id when it is removed.
            st.OpenPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            st.ClosePad(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            st.PadButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            st.PadAxis(e.caxis.which, e.caxis.axis, e.caxis.value);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats of a held key carry no change of state.
            if (e.key.repeat)
                break;
            // SDL's own names, such as "Left" or "A", which UpdateAxes looks up in held.
            const char* name = SDL_GetKeyName(e.key.keysym.sym);
            if (name && *name) {
                in.SetKey(name, e.type == SDL_KEYDOWN);
                if (e.type == SDL_KEYDOWN)
                    st.held.insert(name);
                else
                    st.held.erase(name);
                keysChanged = true;
            }
            break;
        }
        default:
            break;
        }
    }
    if (keysChanged)
        st.UpdateAxes();
}

void SdlBackend::Present()
{
    // Cleared even without a window, so no swap stays owed.
    state->presentPending = false;
    if (state->window)
        SDL_GL_SwapWindow(state->window);
}

// Does nothing for frames already swapped at their own end, so the hook may run before every
// drawing.
void SdlBackend::PresentPending()
{
    if (state->presentPending)
        Present();
}

bool SdlBackend::RunFrame()
{
    State& st = *state;
    if (!st.window || st.engine->quitting())
        return false;
    // Measured from one frame's start to the next, so waiting for the swap is included.
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = 1.0 / 60.0;
    if (st.lastCounter != 0) {
        dt = static_cast<double>(now - st.lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
        // The statistics take the true time, before it is capped or replaced by the fixed step.
        stats.Add(dt);
        if (dt > 0.25)
            dt = 0.25; // a stall (a dragged window, a debugger) is not a quarter-second leap of the game
    }
    if (st.fixedStep)
        dt = st.fixedDeltaTime;
    st.lastCounter = now;
    PumpEvents();
    // The page can resize its canvas without a window event, so the size is compared every frame.
    if (int w = 0, h = 0; PageCanvas::PixelSize(w, h) && (w != st.drawableW || h != st.drawableH))
        st.UpdateSize();
    // Asked again because PumpEvents may just have handled a quit; no further frame is run then.
    if (st.engine->quitting())
        return false;
    st.engine->Frame(dt);
    // Read before the swap, while the back buffer still holds this frame.
    if (!st.pendingScreenshot.empty()) {
        std::string path = std::move(st.pendingScreenshot), error;
        // A moved-from string may hold anything; emptied, it does not ask for a second picture.
        st.pendingScreenshot.clear();
        int w = 0, h = 0;
        auto pixels = st.engine->GetOrAddSystem<Renderer>().ReadPixels(w, h);
        if (Screenshot::WritePng(path, pixels, w, h, error))
            Debug::Message("screenshot saved to " + path);
        else
            Debug::LogWarning("screenshot failed: " + error);
    }
    if (st.latePresent) {
        // Hands the frame to the rasteriser's threads and returns: it is shown when the next one is drawn.
        glFlush();
        st.presentPending = true;
    } else {
        Present();
    }
    if (st.minimised)
        SDL_Delay(10); // nothing to show: do not spin
    return !st.engine->quitting();
}

void SdlBackend::RequestScreenshot(const std::string& path) { state->pendingScreenshot = path; }

// During a frame, true means only that the picture was asked for: RunFrame writes it later and
// logs how it went. Between frames the file is written before this returns, and the result is the
// real one.
bool SdlBackend::SaveScreenshot(const std::string& path, std::string& error)
{
    State& st = *state;
    if (!st.window) {
        error = "no window";
        return false;
    }
    if (st.engine->inFrame()) {
        // Mid-frame the picture is not finished: take it at the end of this frame.
        RequestScreenshot(path);
        return true;
    }
    // After a swap the back buffer holds nothing reliable: draw the same state again and read that.
    Renderer& r = st.engine->GetOrAddSystem<Renderer>();
    r.Render();
    int w = 0, h = 0;
    auto pixels = r.ReadPixels(w, h);
    return Screenshot::WritePng(path, pixels, w, h, error);
}

} // namespace engine
