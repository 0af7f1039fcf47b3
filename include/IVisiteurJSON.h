// IVisiteurJSON: a visitor over a parsed JSON document
// (include/IElementJSON.h), implemented by the machine and called by the
// JSON content component. Answers: 1 success (2 also counts as success),
// 3 failure, which stops the traversal. An operation a visitor does not
// implement answers 3.
//
// Slot order is fixed (components built apart call through it).
#pragma once

namespace vj {

class CAny;
class CNomStandard;
class IElementJSON;
class IObjetJSON;
class ITableauJSON;

class IVisiteurJSON {
 public:
  static constexpr int kVERSION = 1;
  static constexpr int kSUCCES = 1;
  static constexpr int kSUITE = 2;
  static constexpr int kECHEC = 3;

  virtual int vnGetVersionIVisiteurJSON() { return kVERSION; }                      // 0
  virtual int veVisiteValeur(CAny& /*clValeur*/) { return kECHEC; }                 // 1
  virtual int veVisiteObjet(IObjetJSON& /*clObjet*/) { return kECHEC; }              // 2
  virtual int veVisiteMembre(const CNomStandard& /*clNom*/, IElementJSON& /*clElement*/) { return kECHEC; }  // 3
  virtual int veVisiteTableau(ITableauJSON& /*clTableau*/) { return kECHEC; }        // 4
  virtual int veVisiteElement(IElementJSON& /*clElement*/) { return kECHEC; }        // 5

  // A traversal's answer as success: 1 and 2 count, anything else fails.
  static bool s_bSucces(int e) { return e == kSUCCES || e == kSUITE; }

 protected:
  ~IVisiteurJSON() = default;
};

}  // namespace vj
