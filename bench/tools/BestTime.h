// The best of a few timed runs: the figure least disturbed by other work on the machine.
#pragma once

#include <QElapsedTimer>
#include <algorithm>

template <typename Step>
double BestMs(Step step, int runs = 3) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    step();
    best = std::min(best, timer.nsecsElapsed() / 1e6);
  }
  return best;
}
