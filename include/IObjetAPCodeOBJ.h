// IObjetAPCodeOBJ: the window-control form of an interface object (a window
// is one too): the handle under which the main machine's object interface
// of the component reads and writes its properties (IInterfaceObjetIHM),
// the tab control of a window, and the direct read of a property into a
// stack slot through the machine's stack accessor.
#pragma once

#include "include/IObjetAPCode.h"

namespace vj {

class CINiveauPileBase;
class CXError;
class IColonneDeTable;
class IFenCommun;

class IObjetAPCodeOBJ : public IObjetAPCode {
 public:
  // The control's handle for the component's object interface.
  virtual void* vpGetHandle() { return this; }
  // For a window, its tab control (borrowed); null otherwise.
  virtual IObjetAPCodeOBJ* vpiGetOnglet() { return nullptr; }
  // Writes property n into the slot that the accessor designates; false
  // when the control refuses.
  virtual bool vbGetProprieteDirect(int /*nPropriete*/, CINiveauPileBase* /*pclAcces*/) { return false; }
  // Its common window interface, with a reference; null.
  virtual IFenCommun* vpiGetFenCommun() { return nullptr; }
  // The control taken as a table column (borrowed); null when it is none.
  virtual IColonneDeTable* vpiGetColonneDeTable() { return nullptr; }
  // The object of a row counted from 1, with a reference; null.
  virtual IObjetAPCode* vpiGetObjetLigne(int /*nLigne*/, CXError* /*pclErreur*/) { return nullptr; }

 protected:
  ~IObjetAPCodeOBJ() = default;
};

}  // namespace vj
