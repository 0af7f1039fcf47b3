// CPourToutChamp: FOR EACH over the rows of a table-like control (tables,
// looper controls): a row reader walks the control's rows in its order (all
// of them, or the selected ones with flag 0x2) and, unless flag 0x4, makes
// each row the control's current row while the body runs. The counter of a
// walk over the selected rows is the row's 1-based number.
#pragma once

#include <memory>

#include "vm/utilities/CTableVornix.h"

#include "vm/objects/CGeneriquePourTout.h"

namespace vj {

class IObjetAPCode;
class ILibShop;

class CPourToutChamp final : public CGeneriquePourTout {
  // The row reader of one walk (final: owned and destroyed as itself).
  class CLecteurLignes final : public CTableVornix {
   public:
    using CTableVornix::CTableVornix;
  };

 public:
  static constexpr u32 kFLAG_SELECTION = 0x2;
  static constexpr u32 kFLAG_SANS_LIGNE_COURANTE = 0x4;

  CPourToutChamp(CVM* pclVM, const STInfoInitParcours& stInfo) : CGeneriquePourTout(pclVM, stInfo) {}
  ~CPourToutChamp() override;

  // The control's kinds that have rows (the kind word of the control).
  static bool s_bControleAvecLignes(IObjetAPCode* piControle);
  // Makes the row reader over the control (a reference taken on it); false
  // with the reader's error.
  bool bInit(IObjetAPCode* piControle, ILibShop* piShop, CXError* pclErreur);
  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;
  int vnGetIterateur(int n) override;
  bool vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;

 private:
  // Ends the walk (the reader's end when bFinParcours), the forced row, the
  // reference on the control, the reader.
  void __TermineTout(bool bFinParcours);
  bool __bLigneCourante() const { return (nGetOptions() & kFLAG_SANS_LIGNE_COURANTE) == 0; }

  std::unique_ptr<CLecteurLignes> m_pclTable;  // the row reader while the walk lives
  IObjetAPCode* m_piControle = nullptr;  // one reference while the reader lives
};

}  // namespace vj
