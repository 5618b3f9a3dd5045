#pragma once
// Where the last automatic search found its drives, so that the next one
// tries that port and rate first. Kept per user, outside the settings file.
#include <QList>
#include <QString>
#include <optional>

struct LastSearch {
    int port = 0;  // COM number
    int rate = 0;  // baud
    bool operator==(const LastSearch&) const = default;
};

// Where the last search is written: last-search.ini in the working folder
// when there is one there, else in $XDG_CONFIG_HOME/drix (~/.config/drix).
QString lastSearchPath();
// nullopt when the file is absent or does not name a port and a rate.
std::optional<LastSearch> readLastSearch(const QString& path);
// Error text for the user, empty on success.
QString writeLastSearch(const QString& path, const LastSearch& last);
// The rates in the order the search tries them: `first` (when it is one of
// them), then the others in their usual order.
QList<int> searchRateOrder(int first);
