/*
 * Walks a tree of model controls and builds a matching tree of Qt widgets. Bind hands each child
 * to BindControl, which picks a Make function by the control's kind, wraps the returned sync with
 * the properties common to all kinds, installs the result as the control's Observer and goes back
 * to Bind for containers. Input travels the other way: a signal or callback runs the model's
 * setter or event through Guarded and Feed, and kinds that hold a value then use Resync to show
 * what the model kept. Unbind cuts both directions and has to run while the bound controls still
 * exist.
 */
#include "qt/ControlBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <functional>

#include "app/ControlHints.h"
#include "qt/Colors.h"
#include "qt/GLView.h"
#include "qt/Guard.h"

// A colour swatch: a filled rectangle with a thin dark border.
class ShapeWidget : public QWidget {
public:
    using QWidget::QWidget;
    void SetColor(const QColor& c) {
        color_ = c;
        update();
    }
    // A plain callback, not a signal, so deleting the connection context does not drop it; Unbind
    // clears it through shapes_.
    std::function<void(QMouseEvent*)> OnPress;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.setBrush(color_);
        // A one-pixel outline reaches one pixel past the rectangle's right and bottom, so a 20 by
        // 20 swatch draws a 19 by 19 rectangle to keep its border inside.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (OnPress) OnPress(event);
    }

private:
    QColor color_ = Qt::white;
};

namespace {

using Sync = std::function<void(Prop)>;  // shows one property of the model in the widget

// A user's input into a control, with the hook told before and after.
template <class F>
void Feed(const UserInputHook* hook, TControl& c, F&& apply) {
    // The hook comes by pointer and is tested at each input, so OnUserInput can be set or replaced
    // after Bind.
    if (hook && *hook) (*hook)(c, InputPhase::Before);
    apply();
    if (hook && *hook) (*hook)(c, InputPhase::After);
}

// A new widget and what only its kind shows; Bounds, Enabled and Visible are common.
// A container's children go into `inner` when it has one.
struct Made {
    QWidget* widget;
    // Null when the kind has nothing of its own to show, as with a plain panel; BindControl tests
    // it before each call.
    Sync sync;
    QWidget* inner = nullptr;
};

QString ToQString(const std::string& s) { return QString::fromStdString(s); }

// After a user's edit the model may have clamped or cut the value: show what it kept.
void Resync(QWidget* widget, const Sync& sync, Prop what) {
    // The kind's sync does not block signals itself. Without this, a slider put back from 120 to a
    // clamped 100 would emit valueChanged and run the setter again.
    const QSignalBlocker block(widget);
    sync(what);
}

Made MakePanel(TPanel&, QWidget* parent) {
    auto* w = new QFrame(parent);
    w->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return {w, nullptr};
}

// A panel that scrolls: the scroll area takes the panel's place, and the panel's face
// inside it is as large as the panel or as its controls reach, whichever is more.
Made MakeScrollingPanel(TPanel& c, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // With a resizable widget the area would set the face's size itself and override the resize
    // below.
    area->setWidgetResizable(false);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget takes ownership of it.
    auto* face = new QFrame;
    face->setFrameStyle(QFrame::Panel | QFrame::Raised);
    area->setWidget(face);
    return {area, [&c, face](Prop p) {
                if (p != Prop::Bounds) return;
                // Starts from the panel's own size, so the face never gets smaller than the panel.
                // For a panel of 200 by 300, a visible child at left 150, width 80, top 280,
                // height 25 gives 150+80+8 = 238 and 280+25+4 = 309.
                int right = c.Width(), bottom = c.Height();
                for (const TControl* child : c.Children()) {
                    if (!child->Visible()) continue;
                    right = std::max(right, child->Left() + child->Width() + 8);
                    bottom = std::max(bottom, child->Top() + child->Height() + 4);
                }
                face->resize(right, bottom);
            },
            face};
}

Made MakeGroupBox(TGroupBox& c, QWidget* parent) {
    auto* w = new QGroupBox(parent);
    return {w, [&c, w](Prop p) {
                if (p == Prop::Caption) w->setTitle(ToQString(c.Caption()));
            }};
}

Made MakeLabel(TLabel& c, QWidget* parent) {
    auto* w = new QLabel(parent);
    // Qt would otherwise guess the format and could render a caption holding tags as rich text.
    w->setTextFormat(Qt::PlainText);
    // Alignment and Bold are read once, here; no property in the sync below carries a later change
    // of them. Anything but right-justified is set left.
    const Qt::Alignment horizontal = c.Alignment == TAlignment::taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    w->setAlignment(horizontal | Qt::AlignVCenter);
    if (c.Bold) {
        QFont f = w->font();
        f.setBold(true);
        w->setFont(f);
    }
    return {w, [&c, w](Prop p) {
                if (p == Prop::Caption) w->setText(ToQString(c.Caption()));
            }};
}

Made MakeButton(TButton& c, QWidget* parent, QObject* context, const UserInputHook* hook) {
    auto* w = new QPushButton(parent);
    // The lambda keeps a reference to the control, which is why the connection hangs on the
    // context that Unbind deletes. A button holds no value, so nothing is resynced after the
    // click.
    QObject::connect(w, &QPushButton::clicked, context, [&c, hook] { Guarded([&] { Feed(hook, c, [&] { c.Click(); }); }); });
    return {w, [&c, w](Prop p) {
                if (p == Prop::Caption) w->setText(ToQString(c.Caption()));
            }};
}

Made MakeCheckBox(TCheckBox& c, QWidget* parent, QObject* context, const UserInputHook* hook) {
    auto* w = new QCheckBox(parent);
    Sync sync = [&c, w](Prop p) {
        if (p == Prop::Caption) w->setText(ToQString(c.Caption()));
        if (p == Prop::Checked) w->setChecked(c.Checked());
    };
    // clicked rather than toggled: setChecked does not emit clicked, so a change from the model
    // cannot come back as input. The box has already flipped itself by now, and Resync turns it
    // back if the model kept the old state.
    QObject::connect(w, &QCheckBox::clicked, context, [&c, w, sync, hook](bool on) {
        Guarded([&] { Feed(hook, c, [&] { c.SetChecked(on); }); });
        Resync(w, sync, Prop::Checked);
    });
    return {w, sync};
}

Made MakeTrackBar(TTrackBar& c, QWidget* parent, QObject* context, const UserInputHook* hook) {
    auto* w = new QSlider(Qt::Horizontal, parent);
    w->setTickPosition(QSlider::NoTicks);
    Sync sync = [&c, w](Prop p) {
        if (p == Prop::Range) w->setRange(c.Min(), c.Max());
        // setRange clamps the slider's own value, so a slider at 80 given the range 0 to 50 drops
        // to 50. The position is therefore read from the model again after each range change.
        if (p == Prop::Range || p == Prop::Position) w->setValue(c.Position());
    };
    // Every change made from the model is blocked, so a valueChanged is the user's.
    QObject::connect(w, &QSlider::valueChanged, context, [&c, w, sync, hook](int value) {
        Guarded([&] { Feed(hook, c, [&] { c.SetPosition(value); }); });
        Resync(w, sync, Prop::Position);
    });
    return {w, sync};
}

Made MakeComboBox(TComboBox& c, QWidget* parent, QObject* context, const UserInputHook* hook) {
    auto* w = new QComboBox(parent);
    w->setEditable(false);
    Sync sync = [&c, w](Prop p) {
        if (p == Prop::Items) {
            w->clear();
            for (const std::string& item : c.Items()) w->addItem(ToQString(item));
        }
        // Refilling loses the selection, and Qt makes the first item added to an empty box
        // current, so the model's index is set again after the items. An index of -1 shows no
        // selection.
        if (p == Prop::Items || p == Prop::ItemIndex) w->setCurrentIndex(c.ItemIndex());
    };
    // activated comes only from the user's pick, not from setCurrentIndex, and it comes even when
    // the same item is picked again.
    QObject::connect(w, &QComboBox::activated, context, [&c, w, sync, hook](int index) {
        Guarded([&] { Feed(hook, c, [&] { c.SelectAsUser(index); }); });
        Resync(w, sync, Prop::ItemIndex);
    });
    return {w, sync};
}

Made MakeShape(TShape& c, QWidget* parent, const UserInputHook* hook) {
    auto* w = new ShapeWidget(parent);
    w->OnPress = [&c, hook](QMouseEvent* event) {
        TMouseButton button;
        // Buttons other than left, right and middle are dropped before the hook hears of them;
        // `button` has a value only when the conversion returns true.
        if (!ToMouseButton(event->button(), button)) return;
        const QPoint p = event->position().toPoint();
        Guarded([&] { Feed(hook, c, [&] { c.MouseDown(button, ToShiftState(event->modifiers()), p.x(), p.y()); }); });
    };
    return {w, [&c, w](Prop p) {
                if (p == Prop::BrushColor) w->SetColor(ToQColor(c.BrushColor()));
            }};
}

Made MakeEdit(TEdit& c, QWidget* parent, QObject* context, const UserInputHook* hook) {
    auto* w = new QLineEdit(parent);
    // A limit of 0 would let QLineEdit take no text at all, so zero or less leaves the widget's
    // default limit.
    if (c.MaxLength() > 0) w->setMaxLength(c.MaxLength());
    Sync sync = [&c, w](Prop p) {
        // Only a real change is shown, so the cursor stays where the user has it.
        if (p == Prop::Text && w->text() != ToQString(c.Text())) w->setText(ToQString(c.Text()));
    };
    // textEdited is emitted for the user's edits but not for setText, so text shown from the model
    // does not return as input.
    QObject::connect(w, &QLineEdit::textEdited, context, [&c, w, sync, hook](const QString& text) {
        Guarded([&] { Feed(hook, c, [&] { c.SetText(text.toStdString()); }); });
        Resync(w, sync, Prop::Text);
    });
    return {w, sync};
}

// The order a new widget takes the model's state in: the range before the position,
// the items before the selection.
constexpr Prop kInitialProps[] = {Prop::Caption, Prop::Range,     Prop::Position, Prop::Checked,
                                  Prop::Items,   Prop::ItemIndex, Prop::Text,     Prop::BrushColor};

}  // namespace

ControlBinder::ControlBinder(TPanel* viewPanel, GLView* view)
    : viewPanel_(viewPanel), view_(view), connections_(std::make_unique<QObject>()) {}

// Widgets belong to their Qt parents and may outlive the binder, while their callbacks point at
// its OnUserInput; they must be cut off before that member goes.
ControlBinder::~ControlBinder() { Unbind(); }

void ControlBinder::SetScrollBars(bool on) {
    const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    // Does nothing until Bind has made the scrolling panel's widget. Both policies are set
    // together, so comparing the horizontal one is enough.
    if (!scrollArea_ || scrollArea_->horizontalScrollBarPolicy() == policy) return;
    scrollArea_->setHorizontalScrollBarPolicy(policy);
    scrollArea_->setVerticalScrollBarPolicy(policy);
    if (!on) {  // back to the designed face, its top left corner in place
        scrollArea_->horizontalScrollBar()->setValue(0);
        scrollArea_->verticalScrollBar()->setValue(0);
    }
}

// The root gets no widget of its own. BindControl calls this again for each container, so the
// whole tree is covered depth first.
void ControlBinder::Bind(TWinContainer& root, QWidget* rootWidget) {
    for (TControl* child : root.Children()) BindControl(*child, rootWidget);
}

void ControlBinder::Unbind() {
    // Writes into the controls, so they must still be alive. The observers hold raw widget
    // pointers and have to be gone before the widgets are deleted.
    for (TControl* c : bound_) c->Observer = nullptr;
    bound_.clear();
    // Deleting the old context makes Qt disconnect everything tied to it; the new one lets Bind be
    // used again.
    connections_ = std::make_unique<QObject>();  // drops every widget -> model connection
    if (view_) {
        view_->OnMouseDown = nullptr;
        view_->OnMouseMove = nullptr;
        view_->OnMouseUp = nullptr;
    }
    for (const QPointer<ShapeWidget>& shape : shapes_) {
        if (shape) shape->OnPress = nullptr;
    }
    shapes_.clear();
}

QWidget* ControlBinder::BindControl(TControl& c, QWidget* parent) {
    QObject* context = connections_.get();
    // The address of a member, captured by the widgets' callbacks. It stays valid because the
    // binder cannot be copied or moved.
    const UserInputHook* hook = &OnUserInput;
    Made made{nullptr, nullptr};
    switch (c.Kind()) {
        case ControlKind::Panel:
            // Without a view this panel is made like any other. The view's panel is tested first,
            // so it wins if the same panel is also set as the scrolling one.
            if (&c == viewPanel_ && view_) {
                made.widget = MakeViewPanel(*viewPanel_, parent);
            } else if (&c == scrollingPanel_) {
                made = MakeScrollingPanel(static_cast<TPanel&>(c), parent);
                scrollArea_ = static_cast<QScrollArea*>(made.widget);
            } else {
                made = MakePanel(static_cast<TPanel&>(c), parent);
            }
            break;
        case ControlKind::GroupBox:
            made = MakeGroupBox(static_cast<TGroupBox&>(c), parent);
            break;
        case ControlKind::Label:
            made = MakeLabel(static_cast<TLabel&>(c), parent);
            break;
        case ControlKind::Button:
            made = MakeButton(static_cast<TButton&>(c), parent, context, hook);
            break;
        case ControlKind::CheckBox:
            made = MakeCheckBox(static_cast<TCheckBox&>(c), parent, context, hook);
            break;
        case ControlKind::TrackBar:
            made = MakeTrackBar(static_cast<TTrackBar&>(c), parent, context, hook);
            break;
        case ControlKind::ComboBox:
            made = MakeComboBox(static_cast<TComboBox&>(c), parent, context, hook);
            break;
        case ControlKind::Shape:
            made = MakeShape(static_cast<TShape&>(c), parent, hook);
            break;
        case ControlKind::Edit:
            made = MakeEdit(static_cast<TEdit&>(c), parent, context, hook);
            break;
        case ControlKind::Form:
            return nullptr;  // a form is a window, not a child widget
    }
    QWidget* w = made.widget;
    if (!c.Name().empty()) w->setObjectName(ToQString(c.Name()));
    if (const char* hint = FindControlHint(c.Name())) w->setToolTip(QString::fromUtf8(hint));

    Sync sync = [&c, w, kind = made.sync](Prop p) {
        const QSignalBlocker block(w);
        switch (p) {
            case Prop::Bounds:
                w->setGeometry(c.Left(), c.Top(), c.Width(), c.Height());
                // Passed on as well because a scrolling panel works out its face's extent on
                // Bounds; the other kinds ignore it.
                if (kind) kind(p);
                break;
            case Prop::Enabled:
                w->setEnabled(c.Enabled());
                break;
            case Prop::Visible:
                w->setVisible(c.Visible());
                break;
            default:
                if (kind) kind(p);
        }
    };
    sync(Prop::Bounds);
    sync(Prop::Enabled);
    // One list serves every kind: a property that a kind's sync does not test for has no effect.
    for (Prop p : kInitialProps) sync(p);
    // Set after the first pass, from which point the model's changes drive the widget. The closure
    // holds the widget and the control unowned until Unbind clears it.
    c.Observer = [sync](TControl&, Prop p) { sync(p); };
    bound_.push_back(&c);
    if (auto* shape = dynamic_cast<ShapeWidget*>(w)) shapes_.push_back(shape);

    // Children of a scrolling panel go into its face, not into the area, so that they move with
    // the scrolling.
    if (auto* container = dynamic_cast<TWinContainer*>(&c)) Bind(*container, made.inner ? made.inner : w);
    if (made.inner) sync(Prop::Bounds);  // the face's extent, with the children in place
    // Qt also keeps a child added to an already visible parent hidden until it is shown
    // explicitly, so this call is needed for visible controls too.
    sync(Prop::Visible);  // last, with its children in place
    return w;
}

QWidget* ControlBinder::MakeViewPanel(TPanel& panel, QWidget* parent) {
    // The container takes ownership of the view's window and deletes it with itself; view_ is a
    // QPointer, so it then reads as null in Unbind.
    QWidget* container = QWidget::createWindowContainer(view_, parent);
    container->setFocusPolicy(Qt::StrongFocus);  // a click gives the view the keys (qt/WindowControls.h)
    TPanel* p = &panel;
    const UserInputHook* hook = &OnUserInput;
    // Here and in the two handlers below, the panel's event is looked up at each call, so it may
    // be assigned after Bind. With no event set, the hook is not told either.
    view_->OnMouseDown = [p, hook](TMouseButton b, TShiftState s, int x, int y) {
        if (p->OnMouseDown) Guarded([&] { Feed(hook, *p, [&] { p->OnMouseDown(p, b, s, x, y); }); });
    };
    view_->OnMouseMove = [p, hook](TShiftState s, int x, int y) {
        if (p->OnMouseMove) Guarded([&] { Feed(hook, *p, [&] { p->OnMouseMove(p, s, x, y); }); });
    };
    view_->OnMouseUp = [p, hook](TMouseButton b, TShiftState s, int x, int y) {
        if (p->OnMouseUp) Guarded([&] { Feed(hook, *p, [&] { p->OnMouseUp(p, b, s, x, y); }); });
    };
    return container;
}
