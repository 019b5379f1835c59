#pragma once

#include <QString>

// The Billit API's own address, used unless TAVIMOSTO_BILLIT_API says otherwise.
inline const QString DEFAULT_BILLIT_API = QStringLiteral("https://api.billit.be");

// The Billit API base address (BILLIT_API) to which the request paths are appended: scheme, host and
// optional port, no trailing slash. An address that may not be used is refused, with `error` saying why and
// `base` empty; nothing is then sent anywhere.
struct BillitApi {
    QString base;
    QString error;

    bool usable() const { return !base.isEmpty(); }
};

// Checks a configured address. Empty: the default. Accepted: https to any host, and plain http only to the
// own computer (localhost, 127.0.0.0/8, ::1), for tests and local stand-ins. The address must be an origin:
// no user name, path (a single trailing "/" is dropped), query or fragment.
BillitApi billit_api_address(const QString& configured);

// BILLIT_API: the address from the environment variable TAVIMOSTO_BILLIT_API, checked as above.
BillitApi billit_api();
