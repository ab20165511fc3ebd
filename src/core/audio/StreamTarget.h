#pragma once

#include <QString>

#include <optional>

/**
 * Where the live stream goes: icecast://USER:PASSWORD@HOST:PORT/MOUNT (icecasts:// for TLS).
 * USER defaults to "source", PORT to 8000. A mount ending in .ogg or .opus gets Ogg Opus, any
 * other MP3. The password lives only here: text meant for a log or the screen comes from shown().
 */
struct StreamTarget {
    enum class Format { Mp3, OggOpus };

    QString host;
    quint16 port = 8000;
    QString mount; ///< with its leading slash
    QString user = QStringLiteral("source");
    QString password;
    bool tls = false;
    Format format = Format::Mp3;

    /// The target of a URL, or no value with the reason in error (which never holds the password).
    static std::optional<StreamTarget> parse(const QString& url, QString* error = nullptr);
    /// "HOST:PORT/MOUNT": for the status line and the log.
    QString shown() const;

    /// A stream URL as a window shows it: the password left out.
    static QString withoutPassword(const QString& url);
    /// The password of a stream URL; empty when it has none.
    static QString passwordOf(const QString& url);
    /// The URL with this password put in (an empty password leaves the URL as it is).
    static QString withPassword(const QString& url, const QString& password);
};
