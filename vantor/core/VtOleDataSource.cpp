/*
 * Creates data sources through the non-throwing new, the constructor being private.
 */
#include "VtOleDataSource.h"

#include <new>

CVtOleDataSource::~CVtOleDataSource() = default;

CVtOleDataSource* CVtOleDataSource::Create() { return new (std::nothrow) CVtOleDataSource(); }
