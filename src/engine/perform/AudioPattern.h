#pragma once
// A circular rhythm of steps, walked along an AudioTime by the arpeggiator and the click.
// Element times are absolute step times on the running clock and grow across repeats, so they
// are kept in double like the clock's position.

#include <memory>

class AudioPattern {
 public:
  struct Element {
    float position = 0.0f;  // steps from the pattern start
    double time = 0.0;      // absolute step time on the running clock
    float length = 1.0f;    // steps
    float velocity = 1.0f;  // factor, 1.0 = as played
    int key = 0;            // used by the click
    Element* next = nullptr;
    bool humanized = false;       // the timing variation has been drawn for this pass
    float humanizeOffset = 0.0f;  // that variation, in steps, kept until the next pass
  };

  // count elements, each stepLength long, one after another; the last links back to the first.
  AudioPattern(int count, float stepLength);
  AudioPattern(const AudioPattern&) = delete;
  AudioPattern& operator=(const AudioPattern&) = delete;

  // The element after current on the running clock, with its time set; with no current
  // element, the first one at its own position (a restart).
  Element* nextElement(Element* current);

  Element* first() { return elements.get(); }
  Element& element(int i) { return elements[i]; }
  int getCount() const { return count; }
  float getTotalLength() const { return totalLength; }
  void setTotalLength(float total) { totalLength = total; }

 private:
  std::unique_ptr<Element[]> elements;
  int count;
  float totalLength;
};
