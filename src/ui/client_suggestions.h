#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class Prompter;
class QComboBox;
class QLabel;
class QListWidget;

// Before a typed client name is stored: when it is new but one slip away from a known client's
// (near_name), asks once "Bedoel je …?" with "… gebruiken", "Nieuwe klant aanmaken" and "Terug". The name to
// store (the typed one, or the known one chosen); nothing when the user went back.
std::optional<QString> confirm_client_name(Prompter& prompter, QWidget* parent, const QStringList& known,
                                           const QString& typed);

// The client field's help while typing: a list under the field with the known clients whose name contains
// the typed text (core/name_match.h), and a muted hint when the typed name is no client yet ("Nieuwe
// klant"). The list only suggests: the typed text stays as typed until a client is picked with the arrow
// keys and Enter, or with a click. Up and Down move through the list (never through the drop-down's items,
// which would replace the text); Escape closes the list; Enter with nothing chosen goes on as without it.
class ClientSuggestions : public QObject {
    Q_OBJECT

public:
    // `names` gives the known clients' names when asked; `hint` is the muted line, placed by the owner.
    ClientSuggestions(QComboBox* field, QLabel* hint, std::function<QStringList()> names);

    QListWidget* list() const { return list_; }
    // Brings the hint up to date (after the owner set the text or the clients changed).
    void update_hint();

    static QString new_client_text();

Q_SIGNALS:
    // A known client was picked: from the list, from the drop-down, or typed in full and left.
    void picked(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_for(const QString& text);
    void hide_list();
    void pick(const QString& name);
    void move(int step);

    QComboBox* field_;
    QLabel* hint_;
    std::function<QStringList()> names_;
    QListWidget* list_ = nullptr;
    bool typed_ = false; // typed into since the last pick
};
