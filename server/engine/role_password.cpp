// PBKDF2-HMAC-SHA256 over Qt's HMAC, with a random salt from the system generator.
#include "role_password.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace korva::server {
namespace {

constexpr int kIterations = 60000;

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData(QByteArray("\x00\x00\x00\x01", 4));
    QByteArray u = mac.result();
    QByteArray out = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < out.size(); ++k)
            out[k] = static_cast<char>(out[k] ^ u[k]);
    }
    return out;
}

QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return b;
}

} // namespace

std::string hashRolePassword(const std::string& password)
{
    const QByteArray salt = randomBytes(16);
    const QByteArray hash = pbkdf2(QByteArray::fromStdString(password), salt, kIterations);
    return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + salt.toHex().toStdString() + "$" +
           hash.toHex().toStdString();
}

bool verifyRolePassword(const std::string& password, const std::string& stored)
{
    const QList<QByteArray> parts = QByteArray::fromStdString(stored).split('$');
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256")
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray expected = QByteArray::fromHex(parts[3]);
    const QByteArray actual =
        pbkdf2(QByteArray::fromStdString(password), QByteArray::fromHex(parts[2]), iterations);
    if (expected.size() != actual.size() || expected.isEmpty())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}

std::string randomRolePassword()
{
    static constexpr char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // Starts with a letter, so it is also a valid unquoted identifier for SET ROLE.
    std::string out(1, kChars[QRandomGenerator::system()->bounded(48)]);
    for (int i = 1; i < 24; ++i)
        out += kChars[QRandomGenerator::system()->bounded(static_cast<int>(sizeof kChars - 1))];
    return out;
}

} // namespace korva::server
