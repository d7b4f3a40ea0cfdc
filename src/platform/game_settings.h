#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// Where the registry of open games lives: an FTP account. Parsed from and written as a URL,
// ftp://ACCOUNT[:PASSWORD]@HOST[:PORT]/; an unset address means "no registry".
struct RegistryAddress
{
    static constexpr quint16 DefaultPort = 21;
    static const char *const DefaultAccount;   // "dorvala"
    static const char *const DefaultPassword;  // the account's six digits, "418526"

    QString host;
    quint16 port = DefaultPort;
    QString account = QLatin1String(DefaultAccount);
    QString password = QLatin1String(DefaultPassword);

    bool isSet() const { return !host.isEmpty(); }
    // The URL form; the password appears only when it is not the default one.
    QString url() const;

    // Reads a URL strictly. On a bad one returns an unset address and, in *problem, one
    // Indonesian sentence saying what is wrong (the caller says where it came from).
    static RegistryAddress parse(const QString &url, QString *problem);
    // A host name or dotted address: letters, digits, '-', '.', or an IPv6 address in [].
    static bool isValidHost(const QString &host);
};

// One layer of settings (a file, or the registry on Windows) as it is read key by key.
// Every value is checked; a bad one is left out with a sentence in problems().
class SettingsLayer
{
public:
    // `where` names the layer in the problem sentences ("berkas pengguna /home/…").
    SettingsLayer(const QSettings &settings, const QString &where);

    bool hasRegistry() const { return m_hasRegistry; }
    // Set but empty: this layer says "no registry" (and so overrides the ones below it).
    const QString &registryUrl() const { return m_registryUrl; }
    bool hasPlayerName() const { return m_hasPlayerName; }
    const QString &playerName() const { return m_playerName; }
    bool hasSound() const { return m_hasSound; }
    bool sound() const { return m_sound; }
    bool hasMapPorts() const { return m_hasMapPorts; }
    bool mapPorts() const { return m_mapPorts; }
    bool hasComputerDelay() const { return m_hasComputerDelay; }
    int computerDelayMs() const { return m_computerDelayMs; }
    const QStringList &problems() const { return m_problems; }

    static constexpr int MaxNameLength = 32;
    static constexpr int MaxComputerDelayMs = 10000;

private:
    bool readText(const QSettings &settings, const char *key, QString *value);
    bool readBool(const QSettings &settings, const char *key, bool *value);

    QString m_where;
    QStringList m_problems;
    bool m_hasRegistry = false;
    QString m_registryUrl;
    bool m_hasPlayerName = false;
    QString m_playerName;
    bool m_hasSound = false;
    bool m_sound = true;
    bool m_hasMapPorts = false;
    bool m_mapPorts = true;
    bool m_hasComputerDelay = false;
    int m_computerDelayMs = 0;
};

// The settings in force, strongest first: the command line (--registry), the environment
// (DORVALA_FTP_URL), the player's file, the system-wide file, the built-in defaults.
struct GameSettings
{
    enum class Origin { Default, SystemFile, UserFile, Environment, CommandLine };

    RegistryAddress registry;
    Origin registryOrigin = Origin::Default;
    QString playerName;
    bool soundEnabled = true;
    bool mapPorts = true;
    int computerDelayMs = -1;  // -1: the computer's own varied pause
    QStringList problems;      // every value left out, one sentence each

    // `user` and `system` may be null (no such layer).
    static GameSettings resolve(const QString &commandLineUrl, const QString &environmentUrl,
                                const SettingsLayer *user, const SettingsLayer *system);
};
