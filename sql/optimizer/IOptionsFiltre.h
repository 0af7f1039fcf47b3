// IOptionsFiltre: what the planner's filters read of a statement beyond its
// operator context: whether the statement is prepared without the engine's
// statistics (its option bit 1: tables are then not opened for the plan
// and key ranges are not counted) and its file-information table. A
// statement gives it through ICommandeForOp::vpiGetOptionsFiltre; one
// that gives none has neither.
#pragma once

namespace vj {

struct STInfoFichier;
template <typename T>
class CTTableau;

struct STOptionsFiltre {
  bool bSansStat = false;
  CTTableau<STInfoFichier*>* ptabFichiers = nullptr;
};

class IOptionsFiltre {
 public:
  virtual STOptionsFiltre vstGetOptionsFiltre() const = 0;

 protected:
  ~IOptionsFiltre() = default;
};

}  // namespace vj
