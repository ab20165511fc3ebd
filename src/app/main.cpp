// valdoria: the scanner control program. main() reads the command line, refuses a second
// copy and hands over to Application; everything else lives in the core and the windows.
#include "Application.h"
#include "BuiltInSimulator.h"
#include "Settings.h"
#include "audio/AudioCapture.h"
#include "audio/StreamTarget.h"
#include "link/PortSetup.h"
#include "shell/ProgramIcon.h"
#include "shell/SingleInstance.h"
#include "state/ScannerProfile.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTextStream>

#include <optional>

namespace {

void setNames() {
    QCoreApplication::setOrganizationName(QStringLiteral("Valdoria"));
    QCoreApplication::setApplicationName(QStringLiteral("Valdoria"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VALDORIA_VERSION));
}

std::optional<AppOptions> failed(const QString& text) {
    QTextStream(stderr) << "valdoria: " << text << Qt::endl;
    return std::nullopt;
}

// Reads the command line; --help and --version print and end the program here.
std::optional<AppOptions> parseCommandLine() {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Drives a PRO-2052 or BC780XLT radio scanner over a serial cable."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Serial device of the scanner, kept for the next start."),
                                        QStringLiteral("device"));
    const QCommandLineOption dataOption(QStringLiteral("data-dir"),
                                        QStringLiteral("Folder holding Data/ and LOGS/ (default: %1).")
                                            .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)),
                                        QStringLiteral("dir"));
    const QCommandLineOption modelOption(QStringLiteral("model"),
                                         QStringLiteral("Scanner faceplate: pro2052 or bc780xlt (remembered)."),
                                         QStringLiteral("model"));
    // Listed for --help; BuiltInSimulator takes it out of the arguments before they are parsed.
    const QCommandLineOption simulateOption(
        QStringLiteral("simulate"),
        QStringLiteral("Start a simulated scanner inside the program and connect to it (--simulate alone: %1).")
            .arg(BuiltInSimulator::defaultModel()),
        QStringLiteral("model"));
    const QCommandLineOption remotePortOption(QStringLiteral("remote-port"),
                                              QStringLiteral("TCP port of the remote control (default 5757)."),
                                              QStringLiteral("n"), QStringLiteral("5757"));
    const QCommandLineOption rigctlPortOption(
        QStringLiteral("rigctl-port"), QStringLiteral("Open the rigctl control port on this TCP port (4532 is usual)."),
        QStringLiteral("n"));
    const QCommandLineOption webPortOption(
        QStringLiteral("web-port"), QStringLiteral("Open the phone view (a web page of the scanner) on this TCP port."),
        QStringLiteral("n"));
    const QCommandLineOption listPortsOption(QStringLiteral("list-ports"),
                                             QStringLiteral("Print the serial ports of this system and exit."));
    const QCommandLineOption listAudioOption(QStringLiteral("list-audio"),
                                             QStringLiteral("Print the sound card inputs of this system and exit."));
    const QCommandLineOption audioDeviceOption(
        QStringLiteral("audio-device"),
        QStringLiteral("The sound card input the scanner's audio comes in on (kept for the next start)."),
        QStringLiteral("name"));
    const QCommandLineOption streamOption(
        QStringLiteral("stream"), QStringLiteral("Stream the audio live: icecast://USER:PASSWORD@HOST:PORT/MOUNT."),
        QStringLiteral("url"));
    parser.addOptions({portOption, dataOption, modelOption, simulateOption, remotePortOption, rigctlPortOption,
                       webPortOption, listPortsOption, listAudioOption, audioDeviceOption, streamOption});
    std::optional<QString> simulate;
    parser.process(BuiltInSimulator::takeOption(QCoreApplication::arguments(), &simulate));

    AppOptions options;
    options.device = parser.value(portOption);
    options.dataDir = parser.isSet(dataOption) ? parser.value(dataOption)
                                               : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // A simulated scanner gets a data folder of its own, so its demonstration names never mix
    // with the names of the real scanner's channels.
    if (simulate && !parser.isSet(dataOption))
        options.dataDir = QDir(options.dataDir).filePath(QStringLiteral("simulator"));
    bool portOk = false;
    const uint remotePort = parser.value(remotePortOption).toUInt(&portOk);
    if (!portOk || remotePort == 0 || remotePort > 65535)
        return failed(QStringLiteral("--remote-port needs a TCP port from 1 to 65535"));
    options.remotePort = quint16(remotePort);
    if (parser.isSet(rigctlPortOption)) {
        const uint rigctlPort = parser.value(rigctlPortOption).toUInt(&portOk);
        if (!portOk || rigctlPort == 0 || rigctlPort > 65535)
            return failed(QStringLiteral("--rigctl-port needs a TCP port from 1 to 65535"));
        options.rigctlPort = quint16(rigctlPort);
    }
    if (parser.isSet(webPortOption)) {
        const uint webPort = parser.value(webPortOption).toUInt(&portOk);
        if (!portOk || webPort == 0 || webPort > 65535)
            return failed(QStringLiteral("--web-port needs a TCP port from 1 to 65535"));
        options.webPort = quint16(webPort);
    }
    if (parser.isSet(listPortsOption)) {
        options.listPorts = true;
        return options;
    }
    if (parser.isSet(listAudioOption)) {
        options.listAudio = true;
        return options;
    }
    options.audioDevice = parser.value(audioDeviceOption);
    options.streamUrl = parser.value(streamOption);
    if (!options.streamUrl.isEmpty()) {
        QString why;
        if (!StreamTarget::parse(options.streamUrl, &why))
            return failed(QStringLiteral("--stream: %1").arg(why));
    }

    Settings stored(ScannerProfile::standard().settingsName);
    options.model = parser.isSet(modelOption) ? parser.value(modelOption).toLower() : stored.model();
    options.rememberModel = parser.isSet(modelOption);
    if (!ScannerProfile::byKey(options.model))
        return failed(QStringLiteral("--model is %1, not \"%2\"").arg(ScannerProfile::keyList(), options.model));
    if (simulate) {
        options.simulate = true;
        options.simulateModel = *simulate;
        if (const QString unknown = BuiltInSimulator::checkModel(options.simulateModel); !unknown.isEmpty())
            return failed(unknown);
        if (options.device.size())
            return failed(QStringLiteral("--port and --simulate cannot be used together"));
        // The faceplate follows the simulated scanner; a different one named with --model would not fit it.
        if (parser.isSet(modelOption) && options.model != options.simulateModel)
            return failed(
                QStringLiteral("--model %1 does not fit the simulated %2").arg(options.model, options.simulateModel));
        options.model = options.simulateModel;
    }

    return options;
}

} // namespace

int main(int argc, char** argv) {
    // The command line is read before any window system is needed, so --help works anywhere.
    std::optional<AppOptions> parsed;
    {
        QCoreApplication commandLine(argc, argv);
        setNames();
        parsed = parseCommandLine();
    }
    if (!parsed)
        return 2;
    const AppOptions& options = *parsed;
    if (options.listPorts) {
        // The same list the Config menu shows; a script reads the device path from the first column.
        QTextStream out(stdout);
        const QList<PortSetup::SystemPort> ports = PortSetup::systemPorts();
        for (const PortSetup::SystemPort& port : ports)
            out << port.label() << '\n';
        if (ports.isEmpty())
            QTextStream(stderr) << "valdoria: this system lists no serial ports" << Qt::endl;
        return 0;
    }

    if (options.listAudio) {
        // The names Config > Audio lists and --audio-device takes, the default input first.
        QCoreApplication listing(argc, argv);
        const QStringList inputs = AudioCapture::inputNames();
        QTextStream out(stdout);
        for (const QString& name : inputs)
            out << name << '\n';
        if (inputs.isEmpty())
            QTextStream(stderr) << "valdoria: this system lists no audio inputs" << Qt::endl;
        return 0;
    }

    QApplication app(argc, argv);
    setNames();
    QApplication::setDesktopFileName(QStringLiteral("valdoria"));
    QApplication::setWindowIcon(ProgramIcon::icon());

    if (!QDir().mkpath(options.dataDir)) {
        QTextStream(stderr) << "valdoria: cannot create the data folder " << options.dataDir << Qt::endl;
        return 2;
    }

    SingleInstance instance;
    if (!instance.tryAcquire()) {
        // A lock that cannot be written is no second copy: say which file and why.
        const bool held = instance.errorText().isEmpty();
        const QString text = held ? SingleInstance::refusalText() : instance.errorText();
        QTextStream(stderr) << "valdoria: " << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                            << Qt::endl;
        QMessageBox::critical(nullptr, held ? SingleInstance::refusalTitle() : SingleInstance::lockErrorTitle(), text);
        return 1;
    }

    // valdoria-cli monitor may be following the scanner on this data folder already.
    SingleInstance folder(SingleInstance::dataFolderLockPath(options.dataDir));
    if (!folder.tryAcquire()) {
        const QString text =
            folder.errorText().isEmpty() ? SingleInstance::dataFolderRefusal(options.dataDir) : folder.errorText();
        QTextStream(stderr) << "valdoria: " << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                            << Qt::endl;
        QMessageBox::critical(nullptr, SingleInstance::lockErrorTitle(), text);
        return 1;
    }

    Application valdoria(options);
    if (!valdoria.start())
        return 1;
    return QApplication::exec();
}
