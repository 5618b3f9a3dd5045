#pragma once
// Replies are taken apart with substring searches using 1-based positions,
// 0 meaning "not found"; these helpers keep that arithmetic in one place.
#include <QByteArray>

inline int Pos(const QByteArray& needle, const QByteArray& hay) {
    return hay.indexOf(needle) + 1;
}
inline bool Contains(const QByteArray& hay, const QByteArray& needle) {
    return hay.contains(needle);
}
// Delphi-style Copy(s, index, count) with 1-based index, clipped to the text.
inline QByteArray Copy(const QByteArray& s, int index, int count) {
    if (index < 1) index = 1;
    if (count <= 0 || index > s.size()) return {};
    return s.mid(index - 1, count);
}
// Delphi-style Delete(s, index, count).
inline void Delete(QByteArray& s, int index, int count) {
    if (index < 1 || index > s.size() || count <= 0) return;
    s.remove(index - 1, count);
}
