#include "qt/Headless.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/Tool.h"
#include "gl/EglSurface.h"
#include "io/File.h"
#include "io/Interrupt.h"
#include "qt/BitmapFile.h"
#include "qt/PngImage.h"
#include "script/Script.h"
#include "track/EventLog.h"
#include "ui/Application.h"

namespace {

// The view's surface, told whether it still holds a frame of its present size:
// a new size is a new, empty buffer until the next frame.
class HeadlessSurface : public EglSurface {
public:
    using EglSurface::EglSurface;

    void Present() override {
        EglSurface::Present();
        current_ = true;
        if (Presented) Presented();
    }
    std::function<void()> Presented;  // after each frame: a link publishes the tool's state
    void Follow(int width, int height) {
        if (std::max(1, width) == Width() && std::max(1, height) == Height()) return;
        Resize(width, height);
        current_ = false;
    }
    bool HasFrame() const { return current_; }

    bool LastFrame(RgbaImage& frame, std::string& error) {
        if (!Error().empty()) {
            error = "no off-screen OpenGL: " + Error();
            return false;
        }
        if (!current_) {
            error = kNoFrameAtViewSize;
            return false;
        }
        frame = ReadPixels();
        if (frame.Pixels.empty()) {
            error = "the frame could not be read back";
            return false;
        }
        return true;
    }

private:
    bool current_ = false;
};

void PrintError(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

// The window's life as the Qt window runs it, with the view kept in step with the
// view panel, and the size asked for after the show event has laid the window out.
class HeadlessApplication : public TApplication {
public:
    HeadlessApplication(HeadlessSurface& surface, VirtualTimerHost& clock, int width, int height)
        : surface_(surface), clock_(clock), width_(width), height_(height) {
        ShowError = [](const std::string& message) { PrintError("kelvorin: " + message); };
    }
    void Run() override {}

    // The tool's window created and shown as a window system would.
    void Start(Tool& tool) {
        tool_ = &tool;
        CreateForm(tool.Form());
        Tool& f = tool;
        TForm& form = tool.Form();
        TPanel* view = &f.ViewPanel();
        // Observers hear of a new size before the panel's resize event runs.
        view->Observer = [this, view](TControl&, Prop what) {
            if (what == Prop::Bounds) surface_.Follow(view->Width(), view->Height());
        };
        surface_.Follow(view->Width(), view->Height());
        // Each timer event ends with the frame it asked for presented.
        clock_.AfterFire = [&f] { f.PresentPending(); };
        // What the window system does to a new window, in its order (TForm::Show), each
        // an event of its own.
        Guard([&] { form.Show(); });
        Guard([&] { SetViewSize(f, width_, height_); });
        Guard([&] { form.Paint(); });           // the first exposure
        Guard([&] { form.SetActive(true); });  // a window that shows gets the focus
        // The script starts on a frame of the final size, as in the window.
        for (int ms = 0; ms < 1000 && !surface_.HasFrame() && surface_.Error().empty(); ++ms)
            Guard([&] { clock_.Advance(1); });
    }

private:
    // One window-system event: its frame is presented as it ends, even when it threw.
    template <class F>
    void Guard(F&& action) {
        try {
            action();
        } catch (const std::exception& e) {
            HandleException(e);
        }
        if (tool_) tool_->PresentPending();
    }
    HeadlessSurface& surface_;
    VirtualTimerHost& clock_;
    int width_, height_;
    Tool* tool_ = nullptr;
};

}  // namespace

int RunHeadless(const std::string& scriptFile, int viewWidth, int viewHeight, const std::string& eventsFile,
                bool overlay, const HeadlessFollowUp& then, const HeadlessLink& link) {
    std::string text, error;
    if (!scriptFile.empty() && !ReadScriptFile(scriptFile, text, error)) {
        PrintError(FormatScriptFailure(scriptFile, {0, error}));
        return 1;
    }
    // A long run must not end in a file that cannot be written: try the place first,
    // leaving a file already there as it is until the new one is whole.
    if (!eventsFile.empty()) {
        if (std::string e = io::CheckWritable(eventsFile); !e.empty()) {
            PrintError("kelvorin: --events: " + e);
            return 1;
        }
    }
    // Stopped by a signal, the run writes no event log: the log would look whole and
    // not be; an earlier file of that name stays as it was. A follow-up says it itself.
    const auto stopped = [&](const std::optional<ScriptFailure>& at) {
        const int signal = io::StopSignal();
        if (!then) {
            PrintError(at && at->Line > 0 ? FormatScriptFailure(scriptFile, *at)
                                          : std::string("kelvorin: stopped by ") + io::SignalName(signal));
            if (!eventsFile.empty())
                PrintError("kelvorin: --events: the event log was not written to '" + eventsFile + "'");
        }
        return io::StopExitCode(signal);
    };
    // Declared in the order they must outlive each other: the form goes first.
    VirtualTimerHost clock;
    HeadlessSurface surface(viewWidth, viewHeight);
    HeadlessApplication app(surface, clock, viewWidth, viewHeight);
    std::unique_ptr<Tool> form;
    struct Unhook {  // before the form goes: nothing is published of a tool being destroyed
        HeadlessSurface& surface;
        ~Unhook() { surface.Presented = nullptr; }
    } unhook{surface};
    try {
        FormEnvironment env;
        env.Timers = &clock;
        env.View = &surface;
        env.ReadBitmap = ReadBitmapFile;
        env.Present = Presenting::OncePerEvent;
        app.Initialize();
        form = std::make_unique<Tool>(env);
        if (link.Presented)
            surface.Presented = [&] {
                if (form) link.Presented(*form, clock.Now());
            };
        app.Start(*form);
        form->SetOverlayOn(overlay);
        // Every timer event of a wait ends by looking for a stop signal: a wait of a day
        // stops within one event.
        clock.AfterFire = [present = clock.AfterFire] {
            if (present) present();
            io::ThrowIfStopped();
        };

        ScriptServices services;
        services.LastFrame = [&surface](RgbaImage& frame, std::string& why) { return surface.LastFrame(frame, why); };
        services.EncodePng = EncodePng;
        // The live link's part first: a source followed or a trace replayed (qt/LinkRun.h).
        int code = 0;
        if (link.Before) {
            HeadlessRun run{*form, clock, services};
            code = link.Before(run);
            form->PresentPending();
        }
        std::optional<ScriptFailure> failure;
        ScriptRunner runner(*form, text, services);
        if (code == 0) failure = RunScript(runner, [&clock](std::int64_t ms) { clock.Advance(ms); });
        if (io::StopSignal()) return stopped(failure);
        if (failure) PrintError(FormatScriptFailure(scriptFile, *failure));
        if (failure) code = 1;
        if (code == 0 && then) {
            HeadlessRun run{*form, clock, services};
            code = then(run);
        }
        if (io::StopSignal()) return stopped(std::nullopt);
        if (!eventsFile.empty()) {
            if (std::string e = track::SaveEvents(form->Tracking().Events(), eventsFile); !e.empty()) {
                PrintError("kelvorin: --events: " + e);
                return 1;
            }
        }
        // A signal that came while the log was written: the log is whole, the run stopped.
        if (const int signal = io::StopSignal()) {
            if (!then) PrintError(std::string("kelvorin: stopped by ") + io::SignalName(signal));
            return io::StopExitCode(signal);
        }
        return code;
    } catch (const io::Stopped&) {
        return stopped(std::nullopt);
    } catch (const std::exception& e) {
        PrintError(std::string("kelvorin: ") + e.what());
        return 1;
    }
    return 0;
}
