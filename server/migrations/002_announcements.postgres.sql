-- Announced draws: a commitment published before the draw. The witness is drawn and kept here,
-- unseen until the owner reveals it. No foreign key to users: an announcement is public and
-- outlives its owner's account. Rows are never deleted, and a field once set never changes.
CREATE TABLE announcements (
  id TEXT PRIMARY KEY,
  owner_id TEXT NOT NULL,
  domain TEXT NOT NULL,
  input_digest TEXT NOT NULL,
  winner_count BIGINT NOT NULL,
  options TEXT,
  entries TEXT,
  planned_at TEXT,
  witness TEXT NOT NULL,
  commitment TEXT NOT NULL,
  announced_at TEXT NOT NULL,
  revealed_at TEXT,
  cancelled_at TEXT,
  record TEXT,
  inputs TEXT,
  published_at TEXT
);
CREATE INDEX announcements_owner ON announcements (owner_id, announced_at);

-- The announced fields are fixed; the reveal, the cancellation and the published record are each
-- set once (the record only after the reveal) and then fixed too.
CREATE FUNCTION announcements_guard() RETURNS trigger LANGUAGE plpgsql AS $guard$
BEGIN
  IF TG_OP = 'DELETE' OR TG_OP = 'TRUNCATE' THEN
    RAISE EXCEPTION 'an announcement is never deleted; cancel it instead';
  END IF;
  IF NEW.id IS DISTINCT FROM OLD.id OR NEW.owner_id IS DISTINCT FROM OLD.owner_id
     OR NEW.domain IS DISTINCT FROM OLD.domain OR NEW.input_digest IS DISTINCT FROM OLD.input_digest
     OR NEW.winner_count IS DISTINCT FROM OLD.winner_count
     OR NEW.options IS DISTINCT FROM OLD.options OR NEW.entries IS DISTINCT FROM OLD.entries
     OR NEW.planned_at IS DISTINCT FROM OLD.planned_at OR NEW.witness IS DISTINCT FROM OLD.witness
     OR NEW.commitment IS DISTINCT FROM OLD.commitment
     OR NEW.announced_at IS DISTINCT FROM OLD.announced_at
     OR (OLD.revealed_at IS NOT NULL AND NEW.revealed_at IS DISTINCT FROM OLD.revealed_at)
     OR (OLD.cancelled_at IS NOT NULL AND NEW.cancelled_at IS DISTINCT FROM OLD.cancelled_at)
     OR (OLD.record IS NOT NULL AND NEW.record IS DISTINCT FROM OLD.record)
     OR (OLD.inputs IS NOT NULL AND NEW.inputs IS DISTINCT FROM OLD.inputs)
     OR (OLD.published_at IS NOT NULL AND NEW.published_at IS DISTINCT FROM OLD.published_at)
     OR (NEW.record IS NOT NULL AND NEW.revealed_at IS NULL) THEN
    RAISE EXCEPTION 'an announcement cannot be changed after the fact';
  END IF;
  RETURN NEW;
END
$guard$;
CREATE TRIGGER announcements_guard BEFORE UPDATE OR DELETE ON announcements
  FOR EACH ROW EXECUTE FUNCTION announcements_guard();
CREATE TRIGGER announcements_no_truncate BEFORE TRUNCATE ON announcements
  FOR EACH STATEMENT EXECUTE FUNCTION announcements_guard();
