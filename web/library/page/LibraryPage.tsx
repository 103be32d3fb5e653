import { memo, useCallback, useEffect, useMemo, useState } from "react";
import { useStore } from "zustand";
import { navigate, useI18n } from "../../base";
import { Dialog } from "../../ui";
import { useSyncState, setAutoSyncPreference } from "../cloud/cloudSync";
import { documentAdapters, subscribeDocuments, type SyncDocument } from "../cloud/documents";
import { useCloudSession } from "../cloud/session";
import type { CloudVersion } from "../cloud/types";
import {
  buildCards,
  displayTitle,
  filterCards,
  type LibraryCard,
  type SortOrder,
  type TypeChip,
} from "./cards";
import {
  bulkArchive,
  bulkDelete,
  cloudList,
  copyVersion,
  deleteCard,
  loadVersions,
  openCard,
  reloadCloudList,
  setArchived,
  syncAllCards,
  syncCard,
  type DeleteScope,
} from "./libraryActions";
import "./library.css";

const allDocuments = () => documentAdapters().flatMap((a) => a.documents());

/** The tools' documents, read again at most once a frame however many changes arrive. */
function useDocuments(): readonly SyncDocument[] {
  const [docs, setDocs] = useState(allDocuments);
  useEffect(() => {
    let frame = 0;
    const refresh = () => {
      if (frame !== 0) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        setDocs(allDocuments());
      });
    };
    const unsubscribe = subscribeDocuments(refresh);
    // A change between the first render and this subscription (the sign-in import can land
    // there) would otherwise never reach the page.
    refresh();
    return () => {
      unsubscribe();
      if (frame !== 0) cancelAnimationFrame(frame);
    };
  }, []);
  return docs;
}

/** Cards drawn in the first frame, then added each frame after: a long library never blocks. */
const FIRST_CARDS = 48;
const MORE_CARDS_PER_FRAME = 96;

/** How many of `total` cards to draw now; grows a frame at a time until all are drawn. */
function useDrawnCount(total: number): number {
  const [drawn, setDrawn] = useState(FIRST_CARDS);
  useEffect(() => {
    if (drawn >= total) return;
    const frame = requestAnimationFrame(() => setDrawn((n) => n + MORE_CARDS_PER_FRAME));
    return () => cancelAnimationFrame(frame);
  }, [drawn, total]);
  return drawn;
}

const CHIPS: readonly (readonly [TypeChip, string])[] = [
  ["all", "library.all"],
  ["wheel", "library.type.wheel"],
  ["slot", "library.type.slot"],
  ["sheet", "library.type.sheet"],
  ["team", "library.type.team"],
];

/** Everything the user has made, on this device and in their account. */
export function LibraryPage() {
  const { t, locale, formatDateTime } = useI18n();
  const documents = useDocuments();
  const signedIn = useCloudSession((s) => s.backend !== null && s.user !== null);
  const userId = useCloudSession((s) => s.user?.id);
  const cloud = useStore(cloudList);
  const autoSync = useSyncState((s) => s.autoSync);
  const [chip, setChip] = useState<TypeChip>("all");
  const [query, setQuery] = useState("");
  const [sort, setSort] = useState<SortOrder>("updated");
  const [archived, setArchivedView] = useState(false);
  const [selecting, setSelecting] = useState(false);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [syncingAll, setSyncingAll] = useState(false);
  const [deleting, setDeleting] = useState<LibraryCard | null>(null);
  const [bulkDeleting, setBulkDeleting] = useState(false);
  const [history, setHistory] = useState<LibraryCard | null>(null);

  useEffect(() => {
    void reloadCloudList();
  }, [userId, signedIn]);

  const cards = useMemo(
    () =>
      buildCards(
        documents,
        { signedIn, loaded: cloud.loaded, items: signedIn ? cloud.items : [] },
        t("library.type.team"),
      ),
    [documents, signedIn, cloud.loaded, cloud.items, t],
  );
  const titleOf = (card: LibraryCard) => displayTitle(card, t);
  // One formatter for every card: building one per card costs more than the card itself.
  const formatTime = useMemo(() => {
    const format = new Intl.DateTimeFormat(locale, { dateStyle: "medium", timeStyle: "short" });
    return (iso: string) => {
      const date = new Date(iso);
      return Number.isNaN(date.getTime()) ? "" : format.format(date);
    };
  }, [locale]);
  const shown = filterCards(cards, { archived, chip, query, sort, locale }, titleOf);
  const drawn = useDrawnCount(shown.length);
  const local = cards.filter((c) => c.source === "local");
  const synced = local.filter((c) => c.syncState === "synced").length;
  const unsaved = local.filter((c) => c.syncState === "pending").length;
  const loadedItems = new Set(cloud.items.map((i) => i.id));

  const summary = [t("library.deviceSummary", { count: local.length })];
  if (signedIn) {
    summary.push(t("library.syncedSummary", { count: synced }));
    if (unsaved > 0) summary.push(t("library.unsavedSummary", { count: unsaved }));
  }

  const toggle = useCallback(
    (card: LibraryCard) =>
      setSelected((prev) => {
        const next = new Set(prev);
        if (next.has(card.key)) next.delete(card.key);
        else next.add(card.key);
        return next;
      }),
    [],
  );
  const selectedCards = shown.filter((c) => selected.has(c.key));

  return (
    <section className="library-page" aria-labelledby="library-title">
      <header className="library-page__header">
        <div>
          <h1 id="library-title" className="library-page__title">
            {t("common.library")}
          </h1>
          <p className="library-page__summary">{summary.join(" · ")}</p>
        </div>
        <button
          type="button"
          className="button"
          onClick={() => navigate(signedIn ? "/profile" : "/login")}
        >
          {signedIn ? t("library.account") : t("library.signIn")}
        </button>
      </header>

      <div className="library-page__controls">
        <div className="library-chips" role="group" aria-label={t("library.filterLabel")}>
          {[...CHIPS, ...(signedIn ? ([["unsynced", "library.unsynced"]] as const) : [])].map(
            ([value, key]) => (
              <button
                key={value}
                type="button"
                className="library-chip"
                aria-pressed={chip === value}
                onClick={() => setChip(value)}
              >
                {t(key)}
              </button>
            ),
          )}
        </div>
        <div className="library-page__tools">
          {signedIn && (
            <>
              <button
                type="button"
                className="button"
                aria-pressed={autoSync}
                onClick={() => setAutoSyncPreference(!autoSync)}
              >
                {t("library.autoSync")}
                {": "}
                {autoSync ? t("library.on") : t("library.off")}
              </button>
              <button
                type="button"
                className="button button-primary"
                disabled={syncingAll || local.length === 0}
                onClick={() => {
                  setSyncingAll(true);
                  void syncAllCards().finally(() => setSyncingAll(false));
                }}
              >
                {t("library.syncAll")}
              </button>
            </>
          )}
          <input
            type="search"
            className="library-search"
            placeholder={t("library.search")}
            aria-label={t("library.search")}
            value={query}
            onChange={(e) => setQuery(e.target.value)}
          />
          <select
            className="library-sort"
            aria-label={t("library.sortLabel")}
            value={sort}
            onChange={(e) => setSort(e.target.value as SortOrder)}
          >
            <option value="updated">{t("library.sort.updated")}</option>
            <option value="created">{t("library.sort.created")}</option>
            <option value="title">{t("library.sort.title")}</option>
          </select>
          {signedIn && (
            <label className="library-toggle">
              <input
                type="checkbox"
                checked={archived}
                onChange={(e) => setArchivedView(e.target.checked)}
              />
              {t("library.archived")}
            </label>
          )}
          {shown.length > 0 && (
            <button
              type="button"
              className="button"
              aria-pressed={selecting}
              onClick={() => {
                setSelecting(!selecting);
                setSelected(new Set());
              }}
            >
              {t("library.select")}
            </button>
          )}
        </div>
      </div>

      {selecting && (
        <div className="library-selection" role="toolbar">
          <span>{t("library.selectedCount", { count: selectedCards.length })}</span>
          <button
            type="button"
            className="button"
            onClick={() =>
              setSelected(
                selectedCards.length === shown.length
                  ? new Set()
                  : new Set(shown.map((c) => c.key)),
              )
            }
          >
            {selectedCards.length === shown.length ? t("library.clearAll") : t("library.selectAll")}
          </button>
          {signedIn && (
            <button
              type="button"
              className="button"
              onClick={() => void bulkArchive(selectedCards).then(() => setSelected(new Set()))}
            >
              {t("library.archive")}
            </button>
          )}
          <button
            type="button"
            className="button"
            disabled={selectedCards.length === 0}
            onClick={() => setBulkDeleting(true)}
          >
            {t("library.delete")}
          </button>
        </div>
      )}

      {cloud.failed && signedIn && (
        <p className="library-page__error" role="alert">
          {t("library.loadFailed")}
        </p>
      )}

      {shown.length === 0 ? (
        <p className="library-page__empty">{t("library.empty")}</p>
      ) : (
        <ul className="library-grid">
          {shown.slice(0, drawn).map((card) => (
            <CardView
              key={card.key}
              card={card}
              title={titleOf(card)}
              selecting={selecting}
              selected={selected.has(card.key)}
              signedIn={signedIn}
              inLoadedList={
                card.source === "cloud" ||
                (card.cloudId !== undefined && loadedItems.has(card.cloudId))
              }
              onToggle={toggle}
              onHistory={setHistory}
              onDelete={setDeleting}
              formatTime={formatTime}
            />
          ))}
        </ul>
      )}

      <section className="library-share">
        <p>{t("library.shareHint")}</p>
        {signedIn && (
          <p>
            <button type="button" className="button" onClick={() => navigate("/shares")}>
              {t("library.publicLinks")}
            </button>{" "}
            {t("library.shareMovedHint")}
          </p>
        )}
      </section>

      <DeleteDialog card={deleting} onClose={() => setDeleting(null)} signedIn={signedIn} />
      <Dialog
        open={bulkDeleting}
        onClose={() => setBulkDeleting(false)}
        title={t("library.deleteSelectedTitle", { count: selectedCards.length })}
        closeLabel={t("common.close")}
      >
        <p>{t("library.deleteSelectedBody")}</p>
        <div className="library-dialog__actions">
          <button type="button" className="button" onClick={() => setBulkDeleting(false)}>
            {t("common.cancel")}
          </button>
          <button
            type="button"
            className="button button-primary"
            onClick={() => {
              setBulkDeleting(false);
              void bulkDelete(selectedCards).then(() => setSelected(new Set()));
            }}
          >
            {t("library.delete")}
          </button>
        </div>
      </Dialog>
      <HistoryDialog card={history} onClose={() => setHistory(null)} format={formatDateTime} />
    </section>
  );
}

interface CardViewProps {
  readonly card: LibraryCard;
  readonly title: string;
  readonly selecting: boolean;
  readonly selected: boolean;
  readonly signedIn: boolean;
  readonly inLoadedList: boolean;
  readonly onToggle: (card: LibraryCard) => void;
  readonly onHistory: (card: LibraryCard) => void;
  readonly onDelete: (card: LibraryCard) => void;
  readonly formatTime: (iso: string) => string;
}

/** What a card shows; a card rebuilt with the same values is not drawn again. */
function sameCard(a: CardViewProps, b: CardViewProps): boolean {
  const x = a.card;
  const y = b.card;
  return (
    a.title === b.title &&
    a.selecting === b.selecting &&
    a.selected === b.selected &&
    a.signedIn === b.signedIn &&
    a.inLoadedList === b.inLoadedList &&
    a.formatTime === b.formatTime &&
    x.key === y.key &&
    x.type === y.type &&
    x.updatedAt === y.updatedAt &&
    x.syncState === y.syncState &&
    x.archived === y.archived &&
    x.cloudId === y.cloudId &&
    x.document === y.document &&
    x.item === y.item
  );
}

const CardView = memo(function CardView({
  card,
  title,
  selecting,
  selected,
  signedIn,
  inLoadedList,
  onToggle,
  onHistory,
  onDelete,
  formatTime,
}: CardViewProps) {
  const { t } = useI18n();
  return (
    <li
      className="library-card"
      data-card={card.key}
      data-source={card.source}
      aria-selected={selecting ? selected : undefined}
      onClick={selecting ? () => onToggle(card) : undefined}
    >
      <div className="library-card__head">
        <span className="library-card__type">{t(`library.type.${card.type}`)}</span>
        {card.source === "cloud" && (
          <span className="library-card__badge">{t("library.inCloud")}</span>
        )}
      </div>
      <h2 className="library-card__title">{title}</h2>
      <p className="library-card__time">{formatTime(card.updatedAt)}</p>
      {!selecting && (
        <div className="library-card__actions">
          <button type="button" className="button button-primary" onClick={() => openCard(card)}>
            {t("common.open")}
          </button>
          {card.source === "local" && <LocalSyncButton card={card} signedIn={signedIn} />}
          {inLoadedList && signedIn && (
            <>
              <button type="button" className="button" onClick={() => onHistory(card)}>
                {t("library.history")}
              </button>
              <button
                type="button"
                className="button"
                onClick={() => void setArchived(card, !card.archived)}
              >
                {card.archived ? t("library.restore") : t("library.archive")}
              </button>
            </>
          )}
          <button type="button" className="button" onClick={() => onDelete(card)}>
            {card.source === "cloud" ? t("library.deleteFromCloud") : t("library.delete")}
          </button>
        </div>
      )}
    </li>
  );
}, sameCard);

function LocalSyncButton({ card, signedIn }: { card: LibraryCard; signedIn: boolean }) {
  const { t } = useI18n();
  const [busy, setBusy] = useState(false);
  if (!signedIn) {
    return card.type === "team" ? (
      <span className="library-card__badge">{t("library.onThisDevice")}</span>
    ) : null;
  }
  if (card.syncState === "synced") {
    return (
      <span className="library-card__badge library-card__badge--ok">{t("library.synced")}</span>
    );
  }
  return (
    <button
      type="button"
      className="button"
      disabled={busy}
      onClick={() => {
        setBusy(true);
        void syncCard(card).finally(() => setBusy(false));
      }}
    >
      {card.syncState === "pending" ? t("library.syncChanges") : t("library.sync")}
    </button>
  );
}

function DeleteDialog({
  card,
  onClose,
  signedIn,
}: {
  card: LibraryCard | null;
  onClose: () => void;
  signedIn: boolean;
}) {
  const { t } = useI18n();
  const run = (scope: DeleteScope) => {
    if (!card) return;
    onClose();
    void deleteCard(card, scope);
  };
  const threeWay = card?.source === "local" && card.cloudId !== undefined && signedIn;
  return (
    <Dialog
      open={card !== null}
      onClose={onClose}
      title={card ? t("library.deleteTitle", { title: card.title }) : ""}
      closeLabel={t("common.close")}
    >
      {threeWay ? (
        <div className="library-dialog__choices">
          {(
            [
              ["everywhere", "library.deleteEverywhere", "library.deleteEverywhereBody"],
              ["device", "library.deleteDeviceOnly", "library.deleteDeviceOnlyBody"],
              ["cloud", "library.deleteCloudOnly", "library.deleteCloudOnlyBody"],
            ] as const
          ).map(([scope, label, body]) => (
            <button
              key={scope}
              type="button"
              className="button library-choice"
              onClick={() => run(scope)}
            >
              <strong>{t(label)}</strong>
              <span>{t(body)}</span>
            </button>
          ))}
        </div>
      ) : (
        <>
          <p>
            {card?.source === "cloud" ? t("library.deleteCloudBody") : t("library.deleteLocalBody")}
          </p>
          <div className="library-dialog__actions">
            <button type="button" className="button" onClick={onClose}>
              {t("common.cancel")}
            </button>
            <button
              type="button"
              className="button button-primary"
              onClick={() => run("everywhere")}
            >
              {t("library.delete")}
            </button>
          </div>
        </>
      )}
    </Dialog>
  );
}

function HistoryDialog({
  card,
  onClose,
  format,
}: {
  card: LibraryCard | null;
  onClose: () => void;
  format: (value: string) => string;
}) {
  const { t } = useI18n();
  const [loaded, setLoaded] = useState<{
    readonly key: string;
    readonly versions: readonly CloudVersion[];
  } | null>(null);
  useEffect(() => {
    if (!card) return;
    let live = true;
    const done = (versions: readonly CloudVersion[]) => {
      if (live) setLoaded({ key: card.key, versions });
    };
    loadVersions(card).then(done, () => done([]));
    return () => {
      live = false;
    };
  }, [card]);
  const versions = card && loaded?.key === card.key ? loaded.versions : null;
  return (
    <Dialog
      open={card !== null}
      onClose={onClose}
      title={t("library.history")}
      closeLabel={t("common.close")}
    >
      {versions === null ? (
        <p>{t("common.loading")}</p>
      ) : versions.length === 0 ? (
        <p>{t("library.noHistory")}</p>
      ) : (
        <ul className="library-versions">
          {versions.map((version, index) => (
            <li key={version.id}>
              <button
                type="button"
                className="button library-choice"
                onClick={() => {
                  if (card) copyVersion(card, version);
                  onClose();
                }}
              >
                <strong>{t("library.version", { n: versions.length - index })}</strong>
                <span>{format(version.created_at)}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </Dialog>
  );
}
