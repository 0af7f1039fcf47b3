// IObjetAPCodeGRF: the graph form of an interface object: its properties
// read and written by number through the machine's stack accessor, and the
// values of its series (series and point from 1) as doubles.
#pragma once

#include "include/IObjetAPCode.h"

namespace vj {

class CINiveauPileBase;
class CSLevel;

class IObjetAPCodeGRF : public IObjetAPCode {
 public:
  virtual bool vbGetProprieteGRF(int /*nPropriete*/, CINiveauPileBase* /*pclAcces*/) { return false; }
  virtual bool vbSetProprieteGRF(int /*nPropriete*/, CINiveauPileBase* /*pclAcces*/) { return false; }
  // A series' value into the slot as a double (type 12) / from a double.
  virtual bool vbGetValeurSerie(int /*nSerie*/, int /*nPoint*/, CSLevel* /*pclNiveau*/) { return false; }
  virtual bool vbSetValeurSerie(int /*nSerie*/, int /*nPoint*/, double /*dValeur*/) { return false; }

 protected:
  ~IObjetAPCodeGRF() = default;
};

}  // namespace vj
