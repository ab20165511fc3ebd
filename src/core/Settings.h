#pragma once

#include <QString>

#include <memory>

class QSettings;

/**
 * The program's stored settings: section "Config" under the application name (gAppTitle,
 * "Valdoria2052/Pro" for the PRO-2052 faceplate). Values are text, trimmed when read. Widgets
 * never touch QSettings; they go through here.
 */
class Settings {
public:
    /// Settings of the current user for this application name.
    explicit Settings(const QString& applicationName);
    /// Settings kept in an INI file at this path (tests).
    Settings(const QString& applicationName, const QString& iniFile);
    ~Settings();

    QString applicationName() const { return m_applicationName; }

    /// "Com_Port": decimal port number; empty when never stored.
    QString comPort() const;
    void setComPort(const QString& port);
    /// "Com_Speed": "19200" when never stored.
    QString comSpeed() const;
    void setComSpeed(const QString& speed);
    /// "Com_Device": a device path chosen with --port; empty when the port number rules.
    QString comDevice() const;
    void setComDevice(const QString& device);

    /// "Model": "pro2052" or "bc780xlt", the faceplate chosen last.
    QString model() const;
    void setModel(const QString& model);
    /// "Remote_Address": the address the TCP host listens on ("any" or "localhost"); "any" by default.
    QString remoteAddress() const;
    /// "Remote_Allow": the address ranges the TCP host serves; empty for loopback, private and link-local.
    QString remoteAllow() const;
    /// "Pellwick_Path": the companion program; empty when not installed.
    QString pellwickPath() const;
    /// "Rigctl_Port": the TCP port of the rigctl control port; empty or 0 when it is off.
    QString rigctlPort() const;
    /// "Rigctl_Address": where the rigctl port listens; empty (loopback) by default.
    QString rigctlAddress() const;
    /// "Tune_Channel": the memory channel a rigctl client tunes; empty when none is set.
    QString tuneChannel() const;

    /// "Web_Port": the TCP port of the phone view; empty or 0 when it is off.
    QString webPort() const;
    /// "Web_Address": where the phone view listens; empty (loopback) by default.
    QString webAddress() const;
    /// "Web_Token": the phone view's key to pressing keys; empty until first made.
    QString webToken() const;
    void setWebToken(const QString& token);
    /// "Web_MaxClients": how many pages may watch at once; empty for the default.
    QString webMaxClients() const;
    /// "Web_Cert" and "Web_Key": PEM certificate and private key for HTTPS; empty for plain HTTP.
    QString webCert() const;
    QString webKey() const;

    /// "Remote_Db": the transmitter database as a URL (postgresql://, odbc:, sqlite:); empty for the sample.
    QString remoteDb() const;
    void setRemoteDb(const QString& url);
    /// "Search_Timeout": seconds a statement on the transmitter database may take; empty for 30.
    QString searchTimeout() const;
    /// "Low_Search" and "Hi_Search": the range-search limits as typed; "154.000" and "156.000" when empty.
    QString lowSearch() const;
    void setLowSearch(const QString& limit);
    QString hiSearch() const;
    void setHiSearch(const QString& limit);
    /// "DwellTime": the position of the dwell choice as decimal text; empty when never stored.
    QString dwellTime() const;
    void setDwellTime(const QString& position);

    /// "Audio_Device": the description of the sound card input the scanner's audio comes in on; empty: the default
    /// input.
    QString audioDevice() const;
    void setAudioDevice(const QString& name);
    /// "Record_Audio": "1" records a file per hit; off ("0") when never stored.
    bool recordAudio() const;
    void setRecordAudio(bool on);
    /// "Record_Vox": "1" records on the audio level alone; off when never stored.
    bool recordVox() const;
    void setRecordVox(bool on);
    /// "Record_Min_Ms": hits shorter than this many milliseconds are not kept; 1000 when empty.
    int recordMinimumMs() const;
    /// "Recordings_Days": recordings older than this many days are deleted; 30 when empty, 0 keeps all.
    int recordingsDays() const;
    void setRecordingsDays(int days);
    /// "Recordings_Max_GB": the recordings' size cap in gigabytes; 2 when empty, 0 for none.
    double recordingsMaxGb() const;
    void setRecordingsMaxGb(double gb);
    /// "Stream_Url": icecast://USER:PASSWORD@HOST:PORT/MOUNT for the live stream; empty: no stream.
    QString streamUrl() const;
    void setStreamUrl(const QString& url);

    QString value(const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& key, const QString& value);
    void sync();

private:
    QString m_applicationName;
    std::unique_ptr<QSettings> m_settings;
};
