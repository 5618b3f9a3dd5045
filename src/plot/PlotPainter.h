#pragma once
// Draws a PlotModel's view with QPainter, on a canvas of `size`: position on
// top, speed below, the inputs and outputs as lanes at the bottom. The
// window's canvas paints with it, and so can anything that paints into a picture.
#include "plot/PlotModel.h"

#include <QSize>

class QPainter;

void paintPlot(QPainter& p, QSize size, const PlotModel& model, bool english);
