// The application object: creates the main form, runs the message loop and shows
// exceptions that escape them. A front end supplies the loop and the error box.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "ui/Controls.h"

class TApplication {
public:
    virtual ~TApplication() = default;
    virtual void Initialize() {}
    virtual void Run() = 0;  // the message loop; returns when the main form has closed

    // Creates the main form. The form's OnCreate runs here; an exception escaping it is
    // passed to HandleException and the form is still kept, as the platform does.
    template <class F, class... Args>
    F* CreateForm(std::unique_ptr<F>& slot, Args&&... args) {
        slot = std::make_unique<F>(std::forward<Args>(args)...);
        StartForm(*slot);
        return slot.get();
    }
    // The same for a main form made elsewhere (the tool core makes its panel).
    void StartForm(TForm& form) {
        try {
            if (form.OnCreate) form.OnCreate(&form);
        } catch (const std::exception& e) {
            HandleException(e);
        }
        FormCreated(form);
    }

    void HandleException(const std::exception& e) { ShowException(e); }
    void ShowException(const std::exception& e) { ShowError(e.what()); }
    std::function<void(const std::string&)> ShowError;  // the error box (stderr when headless)

protected:
    virtual void FormCreated(TForm& form) = 0;  // the front end builds its window for it
};
