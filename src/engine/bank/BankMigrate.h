#pragma once
// The synthesizer's migration of older bank files and program texts (versions 1.0 to 2.5) to the
// current parameters. It is the synthesizer bank's AudioBank::migrate callback.

#include "engine/core/AudioParam.h"

void FZMigrateKV(AudioProgram* program, AudioParamGroup* group, const char* version, const char* key, float& value,
                 void*& data, int& dataLen, const AudioReadMarks& marks);
