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

    // The main form's create event (the tool core makes the form). An exception escaping
    // it is passed to HandleException and the form is still kept, as the platform does;
    // the front end then builds its window for the form.
    void CreateForm(TForm& form) {
        try {
            if (form.OnCreate) form.OnCreate(&form);
        } catch (const std::exception& e) {
            HandleException(e);
        }
    }

    void HandleException(const std::exception& e) { ShowException(e); }
    void ShowException(const std::exception& e) { ShowError(e.what()); }
    std::function<void(const std::string&)> ShowError;  // the error box (stderr when headless)
};
