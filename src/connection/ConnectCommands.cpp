/*
 * Builds the ordered command list for one drive: each command starts with # and the address, ends
 * with a carriage return and carries the reply kind by which its answer is handled.
 */
#include "connection/ConnectCommands.h"

QList<Command> directConnectionCommands(const QByteArray& address, const QByteArray& p1028Text,
                                        const QByteArray& accessValue) {
    const QByteArray a = "#" + address;
    QList<Command> c{{a + "quit\r", rkSearchQuit},
                     {a + "P265?\r", rkSettingQuery},
                     {a + "P1017?\r", rkSettingQuery},
                     {a + "ver\r", rkVersion},
                     {a + "P1028=" + p1028Text + "\r", rkPlain},
                     {a + "p1035=0\r", rkPlain}};
    if (!accessValue.isEmpty()) c.append({a + "p1716=" + accessValue + "\r", rkPlain});
    return c;
}
