// The levelling records that live for the whole run.
#include "vemowin/data/ReadLevel.h"
#include "vemowin/data/ReadLevelFree.h"

CReadLevel readLevel;
CReadLevelFree readLevelFree;
