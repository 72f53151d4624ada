// The library the stand-in video module needs (tests/qt/StandInVideoModule.cpp).
int KelvorinStandInDependency() { return 1; }
