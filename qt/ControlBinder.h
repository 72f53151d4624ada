// One Qt widget per control, placed at the control's Bounds inside its parent's
// widget, and kept in step both ways: the model's changes reach the widget through
// the control's Observer (with the widget's signals blocked, so nothing echoes back),
// and the user's actions reach the model through the same setters code uses. Each
// control's tooltip is its line of the hint table (app/ControlHints.h).
#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ui/Controls.h"

class GLView;
class ShapeWidget;

// When a user's input reaches a control: just before its setter or event runs, and just after.
enum class InputPhase { Before, After };
using UserInputHook = std::function<void(TControl& control, InputPhase phase)>;

class ControlBinder {
public:
    // viewPanel's widget is a container for view; both may be null.
    ControlBinder(TPanel* viewPanel, GLView* view);
    ~ControlBinder();
    ControlBinder(const ControlBinder&) = delete;
    ControlBinder& operator=(const ControlBinder&) = delete;

    // The panel whose widget scrolls over its controls when they reach past it (call
    // before Bind). Its scroll bars stay off, so the panel looks as designed, until
    // SetScrollBars turns them on.
    void SetScrollingPanel(TPanel* panel) { scrollingPanel_ = panel; }
    void SetScrollBars(bool on);
    QScrollArea* ScrollArea() const { return scrollArea_; }

    // Widgets for every control below root, as children of rootWidget.
    void Bind(TWinContainer& root, QWidget* rootWidget);
    // The controls are going away: stop mirroring them and stop feeding them input.
    void Unbind();

    // Told of every input of the user's own (a thumb moved, a box ticked, an item picked, a
    // key typed, a button or swatch pressed, the mouse in the view, which comes as its
    // panel's), never of a change made by code.
    UserInputHook OnUserInput;

private:
    QWidget* BindControl(TControl& control, QWidget* parent);
    QWidget* MakeViewPanel(TPanel& panel, QWidget* parent);

    TPanel* viewPanel_;
    TPanel* scrollingPanel_ = nullptr;
    QPointer<QScrollArea> scrollArea_;
    QPointer<GLView> view_;
    std::unique_ptr<QObject> connections_;  // context of every widget -> model connection
    std::vector<TControl*> bound_;
    std::vector<QPointer<ShapeWidget>> shapes_;
};
