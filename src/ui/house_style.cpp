#include "ui/house_style.h"

#include <QIcon>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr std::array MESSAGE_ICONS = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                      QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion};

class HouseStyle : public QProxyStyle {
public:
    HouseStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        // Only the message boxes' icons, asked without an option: they depend on nothing else.
        const auto kept = std::find(MESSAGE_ICONS.begin(), MESSAGE_ICONS.end(), icon);
        if (option != nullptr || kept == MESSAGE_ICONS.end())
            return QProxyStyle::standardIcon(icon, option, widget);
        std::optional<QIcon>& slot = icons_[static_cast<std::size_t>(kept - MESSAGE_ICONS.begin())];
        if (!slot)
            slot = QProxyStyle::standardIcon(icon, nullptr, nullptr);
        return *slot;
    }

private:
    mutable std::array<std::optional<QIcon>, MESSAGE_ICONS.size()> icons_;
};

} // namespace

QStyle* house_style() {
    return new HouseStyle;
}

void prepare_message_icons(QStyle* style) {
    for (const QStyle::StandardPixmap icon : MESSAGE_ICONS)
        style->standardIcon(icon, nullptr, nullptr);
}
