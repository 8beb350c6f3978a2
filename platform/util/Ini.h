#pragma once
// SimpleIni with its template bodies compiled in and no character conversion:
// our files are read and written as UTF-8 bytes.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
#ifndef SI_IMPLEMENTATION
#define SI_IMPLEMENTATION
#endif
#include <SimpleIni.h>
