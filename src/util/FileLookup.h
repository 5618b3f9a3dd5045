#pragma once
// Where the tool finds its files.
//
// Data files (texts, descriptions, help, the shipped access value): the
// working folder first, then beside the executable, then the installed data
// folders.
//
// Configuration files (the access value, ports.ini, DRIX.ini,
// last-search.ini): the working folder first, then the user's configuration
// folder ($XDG_CONFIG_HOME/drix, by default ~/.config/drix), then the
// installed data folders. The first folder that has the file is the one
// used: a broken file there is reported by its path, never passed over for a
// later one.
#include <QString>
#include <QStringList>

// The data folders, in order.
QStringList dataDirectories();
// The data folders after the working folder: where an installation keeps its files.
QStringList installedDataDirectories();
// The first existing `name` in the data folders; empty when there is none.
QString findDataFile(const QString& name);
// `name` in `preferredDir` when it is there, else the first found in the
// data folders; empty when there is none.
QString locateDataFile(const QString& name, const QString& preferredDir = QString());

// $XDG_CONFIG_HOME/drix, or ~/.config/drix when that is not set.
QString userConfigDirectory();
// The configuration folders, in order: the working folder, the user's
// configuration folder, then `installedDirs`.
QStringList configDirectories(const QStringList& installedDirs);
// The first existing `name` in configDirectories(installedDirs); empty when
// there is none.
QString findConfigFile(const QString& name, const QStringList& installedDirs);
// findConfigFile over the installed data folders of this run.
QString findConfigFile(const QString& name);
// Where a configuration file the tool writes goes: the one found in the
// working folder or the user's configuration folder, else a new one in the
// user's configuration folder (an installed one is never written).
QString writableConfigFile(const QString& name);
// Where it is read from: the first found, else where it would be written.
QString readableConfigFile(const QString& name);
