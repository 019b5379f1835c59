#pragma once

#include <QMenu>
#include <QPointer>

class QAction;

// The right-click menu of every one-line text field and drop-down list in every window: cut, copy, paste and
// select all, in Dutch whatever the interface language. Multi-line text boxes keep no menu at all. Installed
// once on the application, it catches the right-click before the field's own menu.
class ContextMenu : public QMenu {
    Q_OBJECT

public:
    explicit ContextMenu(QWidget* parent);

    // Remembers the field, gives it the focus and opens the menu at `global_position`.
    void show_context_menu(QWidget* field, const QPoint& global_position);
    // Makes the remembered field cut, copy or paste, as its own keyboard shortcut would.
    void context_action(const QString& action);
    void context_select_all();

    QWidget* field() const { return field_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> field_;
};

// Attaches the menu to every window of the application.
ContextMenu* setup_context_menu(QWidget* main_window);
