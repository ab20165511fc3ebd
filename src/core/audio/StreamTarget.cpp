#include "StreamTarget.h"

#include <QUrl>

std::optional<StreamTarget> StreamTarget::parse(const QString& text, QString* error) {
    const auto fail = [error](const QString& why) -> std::optional<StreamTarget> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("icecast") && scheme != QLatin1String("icecasts")))
        return fail(QStringLiteral("a stream URL reads icecast://USER:PASSWORD@HOST:PORT/MOUNT"));
    StreamTarget t;
    t.host = url.host();
    if (t.host.isEmpty())
        return fail(QStringLiteral("the stream URL names no server"));
    const int port = url.port(8000);
    if (port <= 0 || port > 65535)
        return fail(QStringLiteral("the stream URL's port is not a TCP port"));
    t.port = quint16(port);
    t.mount = url.path();
    if (t.mount.size() < 2)
        return fail(QStringLiteral("the stream URL names no mount point (/MOUNT)"));
    if (!url.userName().isEmpty())
        t.user = url.userName();
    t.password = url.password();
    if (t.password.isEmpty())
        return fail(QStringLiteral("the stream URL has no password (USER:PASSWORD@)"));
    t.tls = scheme == QLatin1String("icecasts");
    const QString mount = t.mount.toLower();
    t.format =
        mount.endsWith(QLatin1String(".ogg")) || mount.endsWith(QLatin1String(".opus")) ? Format::OggOpus : Format::Mp3;
    return t;
}

QString StreamTarget::shown() const {
    return QStringLiteral("%1:%2%3").arg(host).arg(port).arg(mount);
}

QString StreamTarget::withoutPassword(const QString& url) {
    return QUrl(url.trimmed()).toString(QUrl::RemovePassword);
}

QString StreamTarget::passwordOf(const QString& url) {
    return QUrl(url.trimmed()).password();
}

QString StreamTarget::withPassword(const QString& url, const QString& password) {
    if (url.trimmed().isEmpty() || password.isEmpty())
        return url.trimmed();
    QUrl u(url.trimmed());
    u.setPassword(password);
    return u.toString();
}
