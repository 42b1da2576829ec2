// What the SDK's plant operations share with their tests.
#pragma once

// The engine's wireframe callback of CVtSDK::GetPlantWireframe: appends the
// polyline of points 0 to n (three doubles each) to the
// LX_ClassArray<LX_3dPointArray> the context points at when it has at
// least two points. Answers 0 (stop) without a context, else 1.
int CollectPlantWireframePolyline(int n, const double* points, void* wireframe);
