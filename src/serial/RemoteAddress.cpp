/*
 * Recognises network port paths by their scheme and takes them apart into a RemoteAddress. Failure
 * is reported inside the result, so callers check valid() before using host, port or speed.
 */
#include "serial/RemoteAddress.h"

#include <QUrl>
#include <QUrlQuery>

namespace {
struct Scheme {
    const char* prefix;
    RemoteAddress::Kind kind;
};
// Shared by recognition and parsing, so both accept the same schemes. No prefix begins another, so
// the order is free.
constexpr Scheme kSchemes[] = {
    {"rfc2217://", RemoteAddress::Rfc2217},
    {"rfc2217+tls://", RemoteAddress::Rfc2217Tls},
    {"tcp://", RemoteAddress::RawTcp},
};
}  // namespace

QString RemoteAddress::hostAndPort() const {
    // Brackets keep the port apart from the colons of an IPv6 host: "[fe80::1]:4001".
    return (host.contains(':') ? '[' + host + ']' : host) + ':' + QString::number(port);
}

bool IsRemotePortPath(const QString& path) {
    for (const Scheme& s : kSchemes)
        if (path.startsWith(QLatin1String(s.prefix), Qt::CaseInsensitive)) return true;
    return false;
}

RemoteAddress ParseRemoteAddress(const QString& path) {
    RemoteAddress a;
    for (const Scheme& s : kSchemes)
        if (path.startsWith(QLatin1String(s.prefix), Qt::CaseInsensitive)) a.kind = s.kind;
    // A device path is no error: the text stays empty, yet valid() is false.
    if (a.kind == RemoteAddress::None) return a;
    const QUrl url(path.trimmed(), QUrl::StrictMode);
    const auto bad = [&](const QString& why) {
        // The kind stays set, so a malformed address still differs from a device path.
        a.error = why;
        return a;
    };
    if (!url.isValid() || url.host().isEmpty()) return bad(QStringLiteral("no host name"));
    if (!url.userInfo().isEmpty() || !(url.path().isEmpty() || url.path() == QLatin1String("/")) || url.hasFragment())
        return bad(QStringLiteral("expected scheme://host:port"));
    // QUrl gives -1 when the port is absent; the test catches 0 as well.
    if (url.port() <= 0) return bad(QStringLiteral("no TCP port number (host:port)"));
    a.host = url.host();
    a.port = quint16(url.port());
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems()) {
        // Only a raw socket takes "baud"; the other kinds accept no query setting at all.
        if (key != QLatin1String("baud") || a.kind != RemoteAddress::RawTcp)
            return bad(QStringLiteral("unknown setting \"%1\"").arg(key));
        bool ok = false;
        a.fixedBaud = value.toInt(&ok);
        if (!ok || a.fixedBaud < 50 || a.fixedBaud > 921600)
            return bad(QStringLiteral("baud takes a line speed such as 19200"));
    }
    // A raw socket cannot change the server's rate, so the user must say it.
    if (a.kind == RemoteAddress::RawTcp && a.fixedBaud == 0)
        return bad(QStringLiteral("give the server's line speed: tcp://host:port?baud=19200"));
    return a;
}

int FixedBaudOfPort(const QString& path) {
    if (!IsRemotePortPath(path)) return 0;
    const RemoteAddress a = ParseRemoteAddress(path);
    return a.valid() ? a.fixedBaud : 0;
}
