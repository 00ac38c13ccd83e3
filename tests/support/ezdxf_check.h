// A DXF file judged by a real reader: loaded and audited by ezdxf (ezdxf_check.py beside
// this file, run with /usr/bin/python3), with what it found.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kovran::test {

struct DxfInsertSeen {
  std::string Name;
  double X = 0.0;
  double Y = 0.0;
  double XScale = 1.0;
  double YScale = 1.0;
};

struct DxfPolylineSeen {
  std::string Layer;
  bool Closed = false;
  int Vertices = 0;
};

struct DxfReport {
  bool Loaded = false;
  std::string Error;    // why it did not load, or why the checker failed
  std::string Version;  // "AC1009" for a drawing without $ACADVER
  std::vector<std::string> AuditErrors;
  std::vector<std::string> AuditFixes;
  std::vector<std::string> Layers;                           // the layer table, in order
  std::map<std::string, std::map<std::string, int>> Blocks;  // user block → entity type → count
  std::map<std::string, int> Entities;                       // model space: type → count
  std::map<std::string, int> EntityLayers;                   // model space: layer → count
  std::vector<DxfInsertSeen> Inserts;
  std::vector<DxfPolylineSeen> Polylines;
  std::map<std::string, double> SolidArea;  // "*MODEL" or a user block → the SOLIDs' area
  std::string Json;                         // the checker's output as it was
};

/// Runs the checker on `path`. A checker that cannot run (no python3, no ezdxf) gives a
/// report that did not load, with the reason in Error.
DxfReport CheckDxf(const std::string& path);

/// Loaded, and the audit found no error and fixed nothing but the SEQEND that ezdxf
/// itself makes for every polyline of a block of a drawing it loads.
::testing::AssertionResult AuditClean(const DxfReport& report);

}  // namespace kovran::test
