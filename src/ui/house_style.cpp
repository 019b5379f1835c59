#include "ui/house_style.h"

#include <QIcon>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>

#include <map>
#include <mutex>

namespace {

class HouseStyle : public QProxyStyle {
public:
    HouseStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        // Without an option the icon depends on nothing but its kind: it is made without the widget, so the one
        // kept serves every widget, and the layout direction is the program's, which does not change.
        if (option != nullptr)
            return QProxyStyle::standardIcon(icon, option, widget);
        {
            const std::lock_guard lock(mutex_);
            const auto kept = icons_.find(icon);
            if (kept != icons_.end())
                return kept->second;
        }
        // The file dialog asks from its file-reading thread as well, hence the lock (not held while making one).
        const QIcon made = QProxyStyle::standardIcon(icon, nullptr, nullptr);
        const std::lock_guard lock(mutex_);
        return icons_.emplace(icon, made).first->second;
    }

private:
    mutable std::mutex mutex_;
    mutable std::map<StandardPixmap, QIcon> icons_;
};

} // namespace

QStyle* house_style() {
    return new HouseStyle;
}

void prepare_message_icons(QStyle* style) {
    for (const QStyle::StandardPixmap icon :
         {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
          QStyle::SP_MessageBoxQuestion, QStyle::SP_DialogOkButton, QStyle::SP_DialogYesButton,
          QStyle::SP_DialogNoButton, QStyle::SP_DialogCancelButton})
        style->standardIcon(icon, nullptr, nullptr);
}
