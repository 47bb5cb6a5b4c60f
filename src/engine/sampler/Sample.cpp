#include "engine/sampler/Sample.h"

void Sample::setStartEnd(long long s, long long e) {
  if (length <= 0) {
    start = end = 0;
    return;
  }
  const bool empty = e <= s;  // an empty window stays empty wherever it lands
  if (s < 0) s = 0;
  if (s >= length) s = length - 1;
  if (empty || e < s) e = s;
  if (e > length) e = length;
  start = s;
  end = e;
}
