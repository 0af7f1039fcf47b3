package talmor.vjjava.core.types;

import talmor.vjjava.core.VJObjet;

/** A value of kind 9. */
public class VJEntier8 extends VJObjet {
  public VJEntier8(long v) { super(9, v); }
}
