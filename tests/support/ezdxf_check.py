#!/usr/bin/python3
"""Loads a DXF file with ezdxf, audits it and prints what the tests check, as JSON.

Usage: ezdxf_check.py FILE.DXF

Printed: whether it loaded (strictly; a structure error is a failed load), the DXF
version, the audit's errors and fixes, the layer table, every user block with its
entity counts, the model space's entity counts by type and by layer, every INSERT with
its insertion point and scales, and every POLYLINE with its layer, closed flag and
vertex count, and the area the SOLIDs cover in the model space ("*MODEL") and in each
user block. The exit code is 0 whenever the report could be printed.
"""
import json
import sys


def report(path):
    import ezdxf
    from ezdxf.lldxf.const import DXFError

    try:
        doc = ezdxf.readfile(path)
    except (DXFError, OSError, UnicodeDecodeError, ValueError) as error:
        return {"loaded": False, "error": "%s: %s" % (type(error).__name__, error)}

    auditor = doc.audit()
    result = {
        "loaded": True,
        "error": "",
        "version": doc.dxfversion,
        "audit_errors": ["%s: %s" % (e.code, e.message) for e in auditor.errors],
        "audit_fixes": ["%s: %s" % (e.code, e.message) for e in auditor.fixes],
        # ezdxf adds the layer Defpoints to every document it loads.
        "layers": [layer.dxf.name for layer in doc.layers if layer.dxf.name != "Defpoints"],
        "blocks": {},
        "entities": {},
        "entity_layers": {},
        "inserts": [],
        "polylines": [],
        "solid_area": {},
    }

    def add_solid(container, entity):
        # A SOLID's corners go 1, 2, 4, 3 around it.
        c = [entity.dxf.vtx0, entity.dxf.vtx1, entity.dxf.vtx3, entity.dxf.vtx2]
        area = 0.0
        for i in range(4):
            area += c[i].x * c[(i + 1) % 4].y - c[(i + 1) % 4].x * c[i].y
        result["solid_area"][container] = result["solid_area"].get(container, 0.0) + abs(area) / 2.0

    for block in doc.blocks:
        if block.name.startswith("*"):
            continue
        counts = {}
        for entity in block:
            counts[entity.dxftype()] = counts.get(entity.dxftype(), 0) + 1
            if entity.dxftype() == "SOLID":
                add_solid(block.name, entity)
        result["blocks"][block.name] = counts
    for entity in doc.modelspace():
        kind = entity.dxftype()
        layer = entity.dxf.layer
        result["entities"][kind] = result["entities"].get(kind, 0) + 1
        result["entity_layers"][layer] = result["entity_layers"].get(layer, 0) + 1
        if kind == "SOLID":
            add_solid("*MODEL", entity)
        if kind == "INSERT":
            result["inserts"].append({
                "name": entity.dxf.name,
                "x": entity.dxf.insert.x,
                "y": entity.dxf.insert.y,
                "xscale": entity.dxf.xscale,
                "yscale": entity.dxf.yscale,
            })
        elif kind == "POLYLINE":
            result["polylines"].append({
                "layer": layer,
                "closed": bool(entity.is_closed),
                "vertices": len(entity.vertices),
            })
    return result


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: ezdxf_check.py FILE.DXF\n")
        return 2
    try:
        import ezdxf  # noqa: F401
    except ImportError:
        sys.stderr.write("ezdxf is missing: scripts/install-deps installs python3-ezdxf\n")
        return 3
    json.dump(report(sys.argv[1]), sys.stdout, ensure_ascii=False)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
