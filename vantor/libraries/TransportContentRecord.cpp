#include "TransportContentRecord.h"

constinit VantorStatic<CTransportContentRecord> TransportWriteContent;
constinit VantorStatic<CTransportContentRecord> TransportReadContent;
