#include "shell/settings_screen.h"

#include "platform/settings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The settings screen as a player uses it: what it shows, what "Simpan" keeps, and what it
// refuses with a sentence instead of saving.
class SettingsScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config->filePath(QStringLiteral("user")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_config->filePath(QStringLiteral("system")));
        qunsetenv("DORVALA_FTP_URL");
    }

    void cleanup()
    {
        QSettings user(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pobrek"),
                       QStringLiteral("dorvala"));
        user.clear();
    }

    void saving_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("saved");    // the registry URL in force afterwards
        QTest::addColumn<QString>("problem");  // the start of the refusal; empty: saved

        QTest::newRow("our registry") << "198.18.0.3" << "2121" << "dorvala" << "418526"
                                      << "ftp://dorvala@198.18.0.3:2121/" << "";
        QTest::newRow("an account of its own") << "ftp.example.org" << "21" << "budi" << "rahasia"
                                               << "ftp://budi:rahasia@ftp.example.org/" << "";
        QTest::newRow("no registry") << "" << "2121" << "dorvala" << "418526" << "" << "";
        QTest::newRow("host with spaces") << "my server" << "2121" << "dorvala" << "418526" << ""
                                          << "Alamat server \"my server\" tidak sah";
        QTest::newRow("port 0") << "198.18.0.3" << "0" << "dorvala" << "418526" << ""
                                << "Port \"0\" tidak sah";
        QTest::newRow("port 70000") << "198.18.0.3" << "70000" << "dorvala" << "418526" << ""
                                    << "Port \"70000\" tidak sah";
        QTest::newRow("no account") << "198.18.0.3" << "2121" << " " << "418526" << ""
                                    << "Akun server daftar tidak boleh kosong";
    }

    void saving()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, saved);
        QFETCH(QString, problem);
        SettingsScreen screen;
        screen.load();
        // A fresh player: no registry, our registry's port, account and password offered.
        QCOMPARE(screen.field(QStringLiteral("RegistryHost"))->text(), QString());
        QCOMPARE(screen.field(QStringLiteral("RegistryPort"))->text(), QStringLiteral("2121"));
        QCOMPARE(screen.field(QStringLiteral("RegistryPassword"))->text(), QStringLiteral("418526"));
        screen.field(QStringLiteral("RegistryHost"))->setText(host);
        screen.field(QStringLiteral("RegistryPort"))->setText(port);
        screen.field(QStringLiteral("RegistryAccount"))->setText(account);
        screen.field(QStringLiteral("RegistryPassword"))->setText(password);
        screen.field(QStringLiteral("PlayerName"))->setText(QStringLiteral("Budi"));
        screen.option(QStringLiteral("SoundEnabled"))->setChecked(false);
        QSignalSpy savedSpy(&screen, &SettingsScreen::saved);

        QCOMPARE(screen.save(), problem.isEmpty());
        QCOMPARE(savedSpy.size(), problem.isEmpty() ? 1 : 0);
        QVERIFY2(problem.isEmpty() ? screen.problemsText().isEmpty()
                                   : screen.problemsText().startsWith(problem),
                 qPrintable(screen.problemsText()));
        const GameSettings now = Settings::game();
        QCOMPARE(now.registry.url(), saved);
        QCOMPARE(now.playerName, problem.isEmpty() ? QStringLiteral("Budi") : QString());
        QCOMPARE(now.soundEnabled, !problem.isEmpty());

        // Shown again, the screen holds what was saved.
        SettingsScreen again;
        again.load();
        QCOMPARE(again.field(QStringLiteral("RegistryHost"))->text(), problem.isEmpty() ? host : QString());
    }

    // A value the player's file holds that is bad is named on the screen, and the rest of
    // the file still counts.
    void badValuesAreShown()
    {
        QSettings user(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pobrek"),
                       QStringLiteral("dorvala"));
        user.setValue(QStringLiteral("registry/url"), QStringLiteral("http://198.18.0.3/"));
        user.setValue(QStringLiteral("player/name"), QStringLiteral("Ani"));
        user.sync();
        SettingsScreen screen;
        screen.load();
        QVERIFY2(screen.problemsText().contains(QStringLiteral("bukan alamat ftp://")),
                 qPrintable(screen.problemsText()));
        QCOMPARE(screen.field(QStringLiteral("PlayerName"))->text(), QStringLiteral("Ani"));
        QCOMPARE(screen.field(QStringLiteral("RegistryHost"))->text(), QString());
    }

private:
    std::unique_ptr<QTemporaryDir> m_config;
};

QTEST_MAIN(SettingsScreenTest)
#include "tst_settings_screen.moc"
