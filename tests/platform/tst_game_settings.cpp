#include "platform/game_settings.h"
#include "platform/settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A layer made from INI text; empty text: no such file.
std::unique_ptr<SettingsLayer> layer(const QTemporaryDir &dir, const QString &name, const QByteArray &ini)
{
    if (ini.isNull())
        return nullptr;
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(ini) != ini.size())
        return nullptr;
    file.close();
    const QSettings settings(path, QSettings::IniFormat);
    return std::make_unique<SettingsLayer>(settings, name);
}

} // namespace

// The settings in force from the command line, the environment, the player's file and the
// system-wide file, and every kind of bad value left out key by key.
class TestGameSettings : public QObject
{
    Q_OBJECT

private slots:
    void layersAndBadValues_data()
    {
        QTest::addColumn<QString>("commandLine");  // null: not given
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QByteArray>("user");      // null: no file
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QString>("registry");     // the URL in force, empty: none
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<int>("problems");

        const QByteArray sysUrl = "[registry]\nurl=ftp://dorvala@198.18.0.3:2121/\n";
        const QString sys = QStringLiteral("ftp://dorvala@198.18.0.3:2121/");
        const QByteArray userUrl = "[registry]\nurl=ftp://budi:rahasia@198.18.0.9/\n";
        const QString usr = QStringLiteral("ftp://budi:rahasia@198.18.0.9/");
        const QString env = QStringLiteral("ftp://dorvala@198.18.0.7:2121/");
        const QString cli = QStringLiteral("ftp://dorvala@127.0.0.1:2121/");

        QTest::newRow("nothing anywhere") << QString() << QString() << QByteArray() << QByteArray()
                                          << QString() << QString() << true << 0;
        QTest::newRow("system file only") << QString() << QString() << QByteArray() << sysUrl
                                          << sys << QString() << true << 0;
        QTest::newRow("user over system") << QString() << QString() << userUrl << sysUrl << usr
                                          << QString() << true << 0;
        QTest::newRow("environment over files") << QString() << env << userUrl << sysUrl << env
                                                << QString() << true << 0;
        QTest::newRow("command line over all") << cli << env << userUrl << sysUrl << cli
                                               << QString() << true << 0;
        QTest::newRow("command line says none") << QString(QLatin1String("")) << env << userUrl
                                                << sysUrl << QString() << QString() << true << 0;
        QTest::newRow("user file says none") << QString() << QString()
                                             << QByteArray("[registry]\nurl=\n") << sysUrl
                                             << QString() << QString() << true << 0;
        QTest::newRow("name and sound: user over system")
            << QString() << QString() << QByteArray("[player]\nname=Budi\n[sound]\nenabled=false\n")
            << QByteArray("[player]\nname=Ani\n[sound]\nenabled=true\n") << QString()
            << QStringLiteral("Budi") << false << 0;

        // Each bad value is passed over for the next layer down, with one sentence.
        QTest::newRow("not ftp") << QStringLiteral("http://198.18.0.1/") << QString() << QByteArray()
                                 << sysUrl << sys << QString() << true << 1;
        QTest::newRow("port 0") << QString() << QStringLiteral("ftp://dorvala@198.18.0.1:0/")
                                << QByteArray() << sysUrl << sys << QString() << true << 1;
        QTest::newRow("port 70000") << QString() << QString()
                                    << QByteArray("[registry]\nurl=ftp://a@198.18.0.1:70000/\n")
                                    << sysUrl << sys << QString() << true << 1;
        QTest::newRow("host with spaces")
            << QString() << QString() << QByteArray("[registry]\nurl=ftp://dorvala@my server/\n")
            << sysUrl << sys << QString() << true << 1;
        QTest::newRow("url as a list (wrong type)")
            << QString() << QString() << QByteArray("[registry]\nurl=ftp://a@b/, ftp://c@d/\n")
            << sysUrl << sys << QString() << true << 1;
        QTest::newRow("sound not a yes or no")
            << QString() << QString() << QByteArray("[sound]\nenabled=kadang\n")
            << QByteArray("[sound]\nenabled=false\n") << QString() << QString() << false << 1;
        QTest::newRow("name with a line break")
            << QString() << QString() << QByteArray("[player]\nname=\"Bu\\ndi\"\n")
            << QByteArray("[player]\nname=Ani\n") << QString() << QStringLiteral("Ani") << true << 1;
        QTest::newRow("name too long") << QString() << QString()
                                       << QByteArray("[player]\nname=") + QByteArray(40, 'x') + "\n"
                                       << QByteArray() << QString() << QString() << true << 1;
        QTest::newRow("user file not INI") << QString() << QString()
                                           << QByteArray("[registry\nurl=ftp://a@b/\n") << sysUrl
                                           << sys << QString() << true << 1;
        QTest::newRow("JSON user file") << QString() << QString()
                                        << QByteArray("{\"registry\": {\"url\": \"ftp://a@b/\"}}\n")
                                        << sysUrl << sys << QString() << true << 1;
        QTest::newRow("binary user file") << QString() << QString()
                                          << QByteArray("\x89PNG\r\n\x1a\n\0\0[\xff=\xfe", 14)
                                          << sysUrl << sys << QString() << true << 1;
    }

    void layersAndBadValues()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, environment);
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, system);
        QFETCH(QString, registry);
        QFETCH(QString, name);
        QFETCH(bool, sound);
        QFETCH(int, problems);

        const auto userLayer = layer(m_dir, QStringLiteral("user.conf"), user);
        const auto systemLayer = layer(m_dir, QStringLiteral("system.conf"), system);
        const GameSettings settings =
            GameSettings::resolve(commandLine, environment, userLayer.get(), systemLayer.get());
        QCOMPARE(settings.registry.url(), registry);
        QCOMPARE(settings.playerName, name);
        QCOMPARE(settings.soundEnabled, sound);
        QVERIFY2(settings.problems.size() == problems, qPrintable(settings.problems.join(u'|')));
        for (const QString &problem : settings.problems)
            QVERIFY2(problem.endsWith(u'.') && problem.size() > 20, qPrintable(problem));
    }

    // What a URL says, and that writing it back gives the same address.
    void registryAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");

        QTest::newRow("full") << "ftp://dorvala@198.18.0.3:2121/" << "198.18.0.3" << 2121
                              << "dorvala" << "418526";
        QTest::newRow("password in the URL") << "ftp://budi:r%40hasia@host.lan/" << "host.lan" << 21
                                             << "budi" << "r@hasia";
        QTest::newRow("no account") << "FTP://198.18.0.3" << "198.18.0.3" << 21 << "dorvala" << "418526";
        QTest::newRow("IPv6") << "ftp://dorvala@[::1]:2121/" << "[::1]" << 2121 << "dorvala" << "418526";
        QTest::newRow("path dropped") << "ftp://a@h:99/sub/dir" << "h" << 99 << "a" << "418526";
    }

    void registryAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QString problem;
        const RegistryAddress address = RegistryAddress::parse(url, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(address.host, host);
        QCOMPARE(int(address.port), port);
        QCOMPARE(address.account, account);
        QCOMPARE(address.password, password);
        const RegistryAddress again = RegistryAddress::parse(address.url(), &problem);
        QCOMPARE(again.url(), address.url());
        QCOMPARE(again.password, password);
    }

    // The settings screen's saving and the next start's reading, through the platform's own
    // store (files on Linux, the registry on Windows): a choice equal to the system-wide one
    // is not written, so an administrator's later change still reaches the player.
    void savedChoicesAreReadBack()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("u")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dir.filePath(QStringLiteral("s")));
        qunsetenv("DORVALA_FTP_URL");
        Settings::PlayerChoices choices;
        choices.registryUrl = QStringLiteral("ftp://dorvala@198.18.0.3:2121/");
        choices.playerName = QStringLiteral("Budi");
        choices.soundEnabled = false;
        choices.mapPorts = true;
        QString error;
        QVERIFY2(Settings::savePlayerChoices(choices, &error), qPrintable(error));
        GameSettings read = Settings::game();
        QCOMPARE(read.registry.url(), choices.registryUrl);
        QCOMPARE(read.registryOrigin, GameSettings::Origin::UserFile);
        QCOMPARE(read.playerName, choices.playerName);
        QCOMPARE(read.soundEnabled, false);
        QVERIFY(read.problems.isEmpty());

        QSettings user(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pobrek"),
                       QStringLiteral("dorvala"));
        user.setFallbacksEnabled(false);
        QVERIFY(!user.contains(QStringLiteral("router/map_ports")));  // the default: not written
        choices.registryUrl.clear();
        QVERIFY(Settings::savePlayerChoices(choices, &error));
        QVERIFY(!Settings::game().registry.isSet());
        user.clear();
        user.sync();
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestGameSettings)
#include "tst_game_settings.moc"
