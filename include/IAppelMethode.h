// IAppelMethode: a treatment of the machine that another library may keep and
// have run later (a procedure value handed to a native function, the
// procedure an error handler or a trigger calls, a treatment found by name
// through the machine interface). The machine's delegates carry this face;
// the holder runs it through IVM::bExecuteTraitement and counts its
// references through it.
#pragma once

namespace vj {

class IAppelMethode {
 public:
  static constexpr int kVERSION = 3;

  // One reference more / less (the last one frees the treatment's holder).
  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;
  // Whether the treatment has code (or data of its own) to run.
  virtual bool vbPossedeCode() const = 0;
  // The declared return type word; 50 when none is declared.
  virtual unsigned short vwGetTypeRetour() const = 0;
  // The treatment's name; an empty text without treatment.
  virtual const wchar_t* vpszGetNom() const = 0;
  virtual int vnGetVersionIAppelMethode() const { return kVERSION; }

 protected:
  ~IAppelMethode() = default;
};

}  // namespace vj
