// valdoria-cli monitor: the whole session without a window (mode detection, polling, names, day logs,
// the TCP host and the rigctl port), printing one line each time what the scanner shows changes.
#include "MonitorCommand.h"

#include "BuiltInSimulator.h"
#include "CliCommand.h"
#include "ScannerLine.h"
#include "Settings.h"
#include "audio/AudioService.h"
#include "monitor/DisplayModel.h"
#include "monitor/Panel.h"
#include "remote/RigctlServer.h"
#include "remote/TcpHost.h"
#include "session/Session.h"
#include "state/ScannerProfile.h"
#include "state/ScannerState.h"
#include "state/Switches.h"
#include "store/LocalDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The signal handler only writes a byte here; the event loop reads it and quits.
int g_signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

/// What the scanner shows, in the fields a line prints.
struct Shown {
    QString mode;
    QString channel;
    QString frequency;
    QString modulation;
    QStringList names;
    bool operator==(const Shown&) const = default;
};

Shown shownBy(Session& session) {
    DisplayModel& display = session.display();
    DisplayModel& aux = session.aux();
    Shown shown;
    shown.mode = session.state().gModeName;
    shown.channel = display.text(Field::tbChan).trimmed();
    shown.frequency = display.text(Field::tbfreq).trimmed();
    shown.modulation = display.text(Field::tbModMode).trimmed();
    // The names window keeps the last names when a channel has none: only names for what is shown count.
    const QString first = aux.text(Field::Text2, 1);
    const bool channelNames = !shown.frequency.isEmpty() && first == QStringLiteral("FREQ: ") + shown.frequency;
    const bool talkgroupNames = first.startsWith(QLatin1String("Talkgroup ID: ")) &&
                                session.state().gMode >= ModeCode::Trunk && session.state().gMode <= ModeCode::IdHold;
    if (channelNames || talkgroupNames) {
        for (int field = talkgroupNames ? 2 : 3; field <= 4; ++field) {
            const QString name = aux.text(Field::Text2, field).trimmed();
            if (!name.isEmpty())
                shown.names << name;
        }
    }
    return shown;
}

QString lineFor(const Shown& shown, const QDateTime& time, bool json) {
    if (json) {
        const QJsonObject object{{QStringLiteral("time"), time.toString(Qt::ISODate)},
                                 {QStringLiteral("mode"), shown.mode},
                                 {QStringLiteral("channel"), shown.channel},
                                 {QStringLiteral("frequency"), shown.frequency},
                                 {QStringLiteral("modulation"), shown.modulation},
                                 {QStringLiteral("names"), QJsonArray::fromStringList(shown.names)}};
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    return QStringLiteral("%1  %2 %3 %4 %5 %6")
        .arg(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), shown.mode.leftJustified(10),
             (shown.channel.isEmpty() ? QString() : QStringLiteral("CH ") + shown.channel).leftJustified(7),
             shown.frequency.leftJustified(10), shown.modulation.leftJustified(4),
             shown.names.join(QStringLiteral(" / ")))
        .trimmed();
}

bool installSignalHandlers() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

std::optional<quint16> portOption(const QCommandLineParser& parser, const QString& name, bool* ok) {
    *ok = true;
    if (!parser.isSet(name))
        return std::nullopt;
    const uint port = parser.value(name).toUInt(ok);
    *ok = *ok && port <= 65535;
    return quint16(port);
}

} // namespace

int runMonitor(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Follows the scanner without a window, printing what it shows."));
    parser.addOption(
        {QStringLiteral("port"), QStringLiteral("Serial device of the scanner."), QStringLiteral("device")});
    parser.addOption({QStringLiteral("model"), QStringLiteral("Scanner: %1.").arg(ScannerProfile::keyList()),
                      QStringLiteral("model")});
    // Listed for --help; BuiltInSimulator takes it out of the arguments before they are parsed.
    parser.addOption({QStringLiteral("simulate"),
                      QStringLiteral("Follow the built-in simulator instead of a scanner (--simulate alone: %1).")
                          .arg(BuiltInSimulator::defaultModel()),
                      QStringLiteral("model")});
    parser.addOption({QStringLiteral("remote-port"), QStringLiteral("TCP port of the remote control (default 5757)."),
                      QStringLiteral("n")});
    parser.addOption({QStringLiteral("rigctl-port"), QStringLiteral("Open the rigctl control port on this TCP port."),
                      QStringLiteral("n")});
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print JSON lines instead of text.")});
    parser.addOption({QStringLiteral("record"), QStringLiteral("Record the scanner's audio, a file per hit.")});
    parser.addOption({QStringLiteral("audio-device"),
                      QStringLiteral("The sound card input the scanner's audio comes in on (default: Audio_Device)."),
                      QStringLiteral("name")});
    parser.addOption({QStringLiteral("stream"),
                      QStringLiteral("Stream the audio live: icecast://USER:PASSWORD@HOST:PORT/MOUNT."),
                      QStringLiteral("url")});
    Cli::addDataDirOption(parser);
    std::optional<QString> simulated;
    if (!Cli::parse(parser, BuiltInSimulator::takeOption(arguments, &simulated)))
        return Cli::Usage;

    const bool simulate = simulated.has_value();
    const QString device = parser.value(QStringLiteral("port"));
    if (simulate == !device.isEmpty())
        return Cli::fail(QStringLiteral("give either --port DEVICE or --simulate"), Cli::Usage);
    const QString model = parser.value(QStringLiteral("model")).toLower();
    if (!model.isEmpty() && !ScannerProfile::byKey(model))
        return Cli::fail(QStringLiteral("--model is %1, not \"%2\"").arg(ScannerProfile::keyList(), model), Cli::Usage);
    if (simulate) {
        if (const QString unknown = BuiltInSimulator::checkModel(*simulated); !unknown.isEmpty())
            return Cli::fail(unknown, Cli::Usage);
        if (!model.isEmpty() && model != *simulated)
            return Cli::fail(QStringLiteral("--model %1 does not fit the simulated %2").arg(model, *simulated),
                             Cli::Usage);
    }
    // The scanner followed: the simulated one, else --model, else the PRO-2052.
    const ScannerProfile& profile = simulate          ? *ScannerProfile::byKey(*simulated)
                                    : model.isEmpty() ? ScannerProfile::standard()
                                                      : *ScannerProfile::byKey(model);
    bool remoteOk = false;
    bool rigctlOk = false;
    const std::optional<quint16> remotePort = portOption(parser, QStringLiteral("remote-port"), &remoteOk);
    const std::optional<quint16> rigctlPort = portOption(parser, QStringLiteral("rigctl-port"), &rigctlOk);
    if (!remoteOk || !rigctlOk)
        return Cli::fail(QStringLiteral("a TCP port is a number from 1 to 65535 (0 picks a free one)"), Cli::Usage);

    // A simulated scanner gets a data folder of its own, as in the window, so its names never mix with real ones.
    std::optional<QString> dataDir = Cli::dataDir(parser);
    if (!dataDir)
        return Cli::Failed;
    if (simulate && !parser.isSet(QStringLiteral("data-dir"))) {
        *dataDir = QDir(*dataDir).filePath(QStringLiteral("simulator"));
        QDir().mkpath(*dataDir);
    }

    std::unique_ptr<BuiltInSimulator> simulator;
    SessionOptions options;
    options.model = profile.model;
    options.appFolder = *dataDir;
    options.device = device;
    options.rememberDevice = false;
    options.remotePort = remotePort.value_or(TcpHost::kDefaultPort);
    options.rigctlPort = rigctlPort;
    if (simulate) {
        QString error;
        simulator = BuiltInSimulator::start(*simulated, BuiltInSimulator::Line::PseudoTerminal, &error);
        if (!simulator)
            return Cli::fail(error);
        options.device = simulator->devicePath();
    }
    if (!installSignalHandlers())
        return Cli::fail(QStringLiteral("cannot watch for Ctrl+C"));

    CliPrompter prompter;
    int status = Cli::Ok;
    {
        Session session(options, prompter);
        // Remembered where the window keeps its faceplate choice.
        if (!model.isEmpty())
            Settings(ScannerProfile::standard().settingsName).setModel(model);
        if (simulate && session.database().open())
            BuiltInSimulator::seedNames(session.database());
        // The names are what a headless monitor is for: look them up as if the names window were open.
        session.aux().setWindowVisible(true);
        // Nobody is watching the screen: the day logs keep the record, all three of them.
        session.switches().setScanLogging(true);
        session.switches().setSearchLogging(true);
        session.switches().setTrunkLogging(true);

        const bool json = parser.isSet(QStringLiteral("json"));
        Shown last;
        QTimer settle;
        // A channel's frequency, modulation and names arrive in replies a few poll passes apart: the line
        // waits for them (the timer is not restarted, so a search that never rests still prints).
        settle.setSingleShot(true);
        settle.setInterval(250);
        QObject::connect(&settle, &QTimer::timeout, [&] {
            const Shown now = shownBy(session);
            if (now == last)
                return;
            last = now;
            Cli::out(lineFor(now, QDateTime::currentDateTime(), json));
        });
        const auto changed = [&settle](const QString& field) {
            if (field != QLatin1String("StatusLine") && field != QLatin1String("Text1") && !settle.isActive())
                settle.start();
        };
        QObject::connect(&session.display(), &DisplayModel::fieldChanged, &settle, changed);
        QObject::connect(&session.aux(), &DisplayModel::fieldChanged, &settle, changed);
        QObject::connect(&session, &Session::statusLine, [](const QString& text) { Cli::say(text.simplified()); });

        QSocketNotifier stopper(g_signalPipe[1], QSocketNotifier::Read);
        QObject::connect(&stopper, &QSocketNotifier::activated, [&stopper] {
            stopper.setEnabled(false);
            char byte = 0;
            [[maybe_unused]] const ssize_t got = ::read(g_signalPipe[1], &byte, 1);
            QCoreApplication::quit();
        });

        session.start();
        const bool record = parser.isSet(QStringLiteral("record"));
        const QString streamUrl = parser.value(QStringLiteral("stream"));
        if (record || !streamUrl.isEmpty()) {
            AudioConfig audio = AudioConfig::fromSettings(session.settings());
            audio.record = record;
            audio.streamUrl = streamUrl;
            if (parser.isSet(QStringLiteral("audio-device")))
                audio.device = parser.value(QStringLiteral("audio-device"));
            QString why;
            if (!session.audio().start(audio, &why))
                status = Cli::fail(QStringLiteral("--stream: %1").arg(why), Cli::Usage);
            else if (record)
                Cli::say(QStringLiteral("recording each hit below %1").arg(session.audio().recordings().folder()));
        }
        if (status == Cli::Ok && session.rigctlEnabled() && !session.rigctl().isListening()) {
            status = Cli::Failed;
        } else if (status == Cli::Ok) {
            if (session.rigctlEnabled())
                Cli::say(QStringLiteral("rigctl control port on %1 port %2")
                             .arg(session.rigctl().listenAddress().toString())
                             .arg(session.rigctl().serverPort()));
            QCoreApplication::exec();
        }
        // The session closes the serial port and the database as it goes.
    }
    Cli::say(QStringLiteral("stopped; the port and the database are closed"));
    return status;
}
