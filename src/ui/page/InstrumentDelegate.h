#pragma once

// Answers which instrument the pages and keyboards address when they are bound to "the current
// instrument" (-1): the main screen controller.
class InstrumentDelegate {
 public:
  virtual ~InstrumentDelegate() = default;
  virtual int getInstrument() = 0;
};
