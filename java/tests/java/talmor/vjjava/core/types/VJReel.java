package talmor.vjjava.core.types;

import talmor.vjjava.core.VJObjet;

/** A value of kind 12. */
public class VJReel extends VJObjet {
  public VJReel(double v) { super(12, v); }
}
