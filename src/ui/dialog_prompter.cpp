/*
 * Turns each question to the user into a Qt dialog that blocks until it is answered, and hands the
 * answer back as a plain value. Message boxes are built on the stack for one call, so their
 * buttons live only as long as the method and no state passes between calls. Going back without a
 * choice has its own result: false for a yes/no question, an empty optional for a file or colour.
 */
#include "ui/dialog_prompter.h"

#include <algorithm>
#include <vector>

#include "core/language.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {
// Gives Qt's filter string: a type with name "Images" and patterns "*.png *.jpg" becomes "Images
// (*.png *.jpg)", and ";;" separates several types.
QString filter_text(const QList<FileType>& types) {
    QStringList filters;
    for (const FileType& type : types)
        filters << QStringLiteral("%1 (%2)").arg(type.name, type.patterns);
    return filters.join(QStringLiteral(";;"));
}
} // namespace

bool DialogPrompter::message(Box kind, QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    box.setWindowModality(Qt::WindowModal);
    // The text can be selected and copied (with the mouse, then Ctrl+A and Ctrl+C), so that a message that
    // names a file or a system error can be passed on as it is.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    switch (kind) {
    case Box::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Box::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Box::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Box::Question:
    case Box::WarningQuestion:
    case Box::CarefulQuestion: {
        box.setIcon(kind == Box::Question ? QMessageBox::Question : QMessageBox::Warning);
        QPushButton* yes = box.addButton(T(QStringLiteral("Ja"), QStringLiteral("Yes")), QMessageBox::YesRole);
        QPushButton* no = box.addButton(T(QStringLiteral("Nee"), QStringLiteral("No")), QMessageBox::NoRole);
        // Enter presses the default button, so a careful question is declined unless the user
        // moves to yes. Escape counts as no for all three question kinds, as that is the only
        // button with NoRole.
        box.setDefaultButton(kind == Box::CarefulQuestion ? no : yes);
        box.exec();
        return box.clickedButton() == yes;
    }
    }
    box.exec();
    // A plain message has nothing to decline, so it gives true however it was closed.
    return true;
}

bool DialogPrompter::choice(QWidget* parent, const QString& title, const QString& text, const QString& first,
                            const QString& second) {
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    box.setWindowModality(Qt::WindowModal);
    box.setIcon(QMessageBox::Question);
    QPushButton* first_button = box.addButton(first, QMessageBox::YesRole);
    box.addButton(second, QMessageBox::NoRole);
    box.setDefaultButton(first_button);
    box.exec();
    return box.clickedButton() == first_button;
}

// The result is the index in `answers`, not the place on screen, which Qt derives from the roles
// and the platform. With three answers, Escape gives 2.
int DialogPrompter::choose(QWidget* parent, const QString& title, const QString& text, const QStringList& answers) {
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    box.setWindowModality(Qt::WindowModal);
    box.setIcon(QMessageBox::Warning);
    std::vector<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        // The last answer is the way back: Escape gives it.
        const bool last = i == answers.size() - 1;
        buttons.push_back(box.addButton(answers[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    if (!buttons.empty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    const auto found = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    // With no answers Qt adds its own OK button, which is not in `buttons`, so the result is -1.
    return found == buttons.end() ? -1 : static_cast<int>(found - buttons.begin());
}

std::optional<QString> DialogPrompter::open_file(QWidget* parent, const QString& title, const QList<FileType>& types) {
    const QString path = QFileDialog::getOpenFileName(parent, title, QString(), filter_text(types));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> DialogPrompter::save_file(QWidget* parent, const QString& title, const QString& proposed_name,
                                                 const QString& default_suffix, const QList<FileType>& types) {
    QFileDialog dialog(parent, title, QString(), filter_text(types));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Both ".pdf" and "pdf" arrive here as "pdf"; Qt adds it only to a typed name that has no
    // suffix.
    dialog.setDefaultSuffix(default_suffix.startsWith(QLatin1Char('.')) ? default_suffix.mid(1) : default_suffix);
    dialog.selectFile(proposed_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> DialogPrompter::choose_color(QWidget* parent, const QString& title, const QString& initial) {
    const QColor color = QColorDialog::getColor(QColor(initial), parent, title);
    // Cancelling gives an invalid colour, which must not reach name(): that would return black as
    // if chosen.
    if (!color.isValid())
        return std::nullopt;
    return color.name(QColor::HexRgb);
}
