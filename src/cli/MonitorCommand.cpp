// valdoria-cli monitor: the whole session without a window (mode detection, polling, names, day logs,
// the TCP host and the rigctl port), printing one line each time the monitor's reading changes.
#include "MonitorCommand.h"

#include "BuiltInSimulator.h"
#include "CliCommand.h"
#include "ScannerLine.h"
#include "Settings.h"
#include "Simulator.h"
#include "StopSignals.h"
#include "audio/AudioService.h"
#include "monitor/DisplayModel.h"
#include "monitor/Monitor.h"
#include "remote/RigctlServer.h"
#include "remote/TcpHost.h"
#include "remote/WebServer.h"
#include "session/Session.h"
#include "shell/SingleInstance.h"
#include "state/ScannerProfile.h"
#include "state/ScannerState.h"
#include "state/Switches.h"
#include "store/LocalDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

/// A reading as a text line, without its time: mode, channel or talkgroup, frequency, modulation, names.
QString textFor(const Reading& reading) {
    const QString place = !reading.talkgroup.isEmpty() ? QStringLiteral("TG ") + reading.talkgroup
                          : reading.channel > 0        ? QStringLiteral("CH ") + QString::number(reading.channel)
                                                       : QString();
    const QString frequency =
        reading.frequencyHz > 0 ? QString::number(double(reading.frequencyHz) / 1e6, 'f', 4) : QString();
    const QString name = !reading.talkgroupName.isEmpty() ? reading.talkgroupName : reading.channelName;
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(reading.modeName.leftJustified(11), place.leftJustified(9), frequency.leftJustified(10),
             Reading::modulationText(reading.modulation).leftJustified(4), name)
        .trimmed();
}

/// The reading as one JSON line: its documented fields and the local time of the change.
QString jsonFor(const Reading& reading, const QDateTime& time) {
    QJsonObject object = reading.toJson();
    object.insert(QStringLiteral("time"), time.toString(Qt::ISODate));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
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
    parser.addOption(
        {QStringLiteral("web-port"), QStringLiteral("Open the phone view on this TCP port."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("simulator-log"),
                      QStringLiteral("With --simulate: write each command the simulator receives to this file."),
                      QStringLiteral("file")});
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
    bool webOk = false;
    const std::optional<quint16> remotePort = portOption(parser, QStringLiteral("remote-port"), &remoteOk);
    const std::optional<quint16> rigctlPort = portOption(parser, QStringLiteral("rigctl-port"), &rigctlOk);
    const std::optional<quint16> webPort = portOption(parser, QStringLiteral("web-port"), &webOk);
    if (!remoteOk || !rigctlOk || !webOk)
        return Cli::fail(QStringLiteral("a TCP port is a number from 1 to 65535 (0 picks a free one)"), Cli::Usage);

    // A simulated scanner gets a data folder of its own, as in the window, so its names never mix with real ones.
    std::optional<QString> dataDir = Cli::dataDir(parser);
    if (!dataDir)
        return Cli::Failed;
    if (simulate && !parser.isSet(QStringLiteral("data-dir"))) {
        *dataDir = QDir(*dataDir).filePath(QStringLiteral("simulator"));
        QDir().mkpath(*dataDir);
    }

    // One program follows the scanner on a data folder: a second monitor, or the window, would write the
    // same day logs and talkgroups.
    SingleInstance folderLock(SingleInstance::dataFolderLockPath(*dataDir));
    if (!folderLock.tryAcquire())
        return Cli::fail(folderLock.errorText().isEmpty()
                             ? SingleInstance::dataFolderRefusal(*dataDir)
                             : folderLock.errorText().replace(QLatin1String("\r\n"), QLatin1String(" ")));

    std::unique_ptr<BuiltInSimulator> simulator;
    SessionOptions options;
    options.model = profile.model;
    options.appFolder = *dataDir;
    options.device = device;
    options.rememberDevice = false;
    options.remotePort = remotePort.value_or(TcpHost::kDefaultPort);
    options.rigctlPort = rigctlPort;
    options.webPort = webPort;
    QFile simulatorLog(parser.value(QStringLiteral("simulator-log")));
    if (parser.isSet(QStringLiteral("simulator-log")) &&
        (!simulate || !simulatorLog.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)))
        return Cli::fail(simulate ? QStringLiteral("cannot write %1").arg(simulatorLog.fileName())
                                  : QStringLiteral("--simulator-log needs --simulate"),
                         simulate ? Cli::Failed : Cli::Usage);
    if (simulate) {
        QString error;
        simulator = BuiltInSimulator::start(*simulated, BuiltInSimulator::Line::PseudoTerminal, &error);
        if (!simulator)
            return Cli::fail(error);
        if (simulatorLog.isOpen())
            QObject::connect(&simulator->simulator(), &Simulator::commandReceived, &simulatorLog,
                             [&simulatorLog](const QString& command) { simulatorLog.write(command.toUtf8() + '\n'); });
        options.device = simulator->devicePath();
    }
    // Ctrl+C, kill and a closed terminal all end the monitor the same way: the port and the database close.
    StopSignals stopSignals;
    if (!stopSignals.isWatching())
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
        // One JSON object per change of the reading; text lines only when what they print changed (the
        // squelch and the signal bars do not print).
        QString lastText;
        QObject::connect(&session.monitor(), &Monitor::readingChanged, [json, &lastText](const Reading& reading) {
            const QDateTime now = QDateTime::currentDateTime();
            if (json) {
                Cli::out(jsonFor(reading, now));
                return;
            }
            const QString text = textFor(reading);
            if (text == lastText)
                return;
            lastText = text;
            Cli::out(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("  ") + text);
        });
        QObject::connect(&session, &Session::statusLine, [](const QString& text) { Cli::say(text.simplified()); });

        QObject::connect(&stopSignals, &StopSignals::stopRequested, &session, [] { QCoreApplication::quit(); });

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
        if (status == Cli::Ok && ((session.rigctlEnabled() && !session.rigctl().isListening()) ||
                                  (session.webEnabled() && !session.web().isListening()))) {
            status = Cli::Failed;
        } else if (status == Cli::Ok) {
            if (session.rigctlEnabled())
                Cli::say(QStringLiteral("rigctl control port on %1 port %2")
                             .arg(session.rigctl().listenAddress().toString())
                             .arg(session.rigctl().serverPort()));
            // The address without the token: stderr may end up in a log.
            if (session.webEnabled())
                Cli::say(QStringLiteral("phone view on %1").arg(session.web().pageUrl(false)));
            QCoreApplication::exec();
        }
        // The session closes the serial port and the database as it goes.
    }
    Cli::say(QStringLiteral("stopped; the port and the database are closed"));
    return status;
}
