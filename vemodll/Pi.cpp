/*
 * Defines π to double precision, used for instance by WrapAngle.
 */
#include "vemodll/VemoDll.h"

const double PI = 3.14159265358979323846;
