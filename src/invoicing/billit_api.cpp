/*
 * Settles which base address the Billit requests go to. billit_api reads the environment variable
 * and billit_api_address runs it through checks that stop at the first failure, so their order
 * decides which reason the user sees. Every refusal goes through refused, which leaves the base
 * empty and so makes usable() false.
 */
#include "invoicing/billit_api.h"

#include <QHostAddress>
#include <QUrl>

namespace {

bool is_loopback_host(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress only parses literal addresses and looks no names up, so a host name other than
    // localhost gives a null address and does not count as loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

BillitApi refused(const QString& configured, const QString& reason) {
    return BillitApi{QString(), QStringLiteral("Het Billit-adres \"%1\" uit TAVIMOSTO_BILLIT_API wordt niet "
                                               "gebruikt: %2")
                                    .arg(configured, reason)};
}

} // namespace

BillitApi billit_api_address(const QString& configured) {
    const QString text = configured.trimmed();
    if (text.isEmpty())
        return BillitApi{DEFAULT_BILLIT_API, QString()};
    const QUrl url(text, QUrl::StrictMode);
    // An address without a scheme ends here: "api.billit.be" parses as a bare path, with an empty
    // host.
    if (!url.isValid() || url.host().isEmpty())
        return refused(text, QStringLiteral("het is geen geldig webadres."));
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return refused(text, QStringLiteral("alleen https is toegelaten."));
    if (scheme == QLatin1String("http") && !is_loopback_host(url.host()))
        return refused(text, QStringLiteral("http zonder beveiliging is alleen toegelaten naar deze computer "
                                            "zelf (localhost, 127.0.0.1 of ::1)."));
    if (!url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() ||
        url.hasFragment())
        return refused(text, QStringLiteral("geef alleen schema, host en eventueel poort op."));
    return BillitApi{url.adjusted(QUrl::RemovePath).toString(QUrl::FullyEncoded), QString()};
}

BillitApi billit_api() {
    return billit_api_address(qEnvironmentVariable("TAVIMOSTO_BILLIT_API"));
}
