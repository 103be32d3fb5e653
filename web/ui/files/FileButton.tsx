import { useRef, type ReactNode } from "react";

/** A studio button that opens the file chooser; the native input stays out of sight. */
export function FileButton({
  accept,
  onFile,
  disabled = false,
  testId,
  className = "studio-button studio-button--quiet",
  children,
}: {
  readonly accept: string;
  readonly onFile: (file: File) => void | Promise<void>;
  readonly disabled?: boolean;
  readonly testId?: string;
  readonly className?: string;
  readonly children: ReactNode;
}) {
  const input = useRef<HTMLInputElement>(null);
  return (
    <>
      <button
        type="button"
        className={className}
        disabled={disabled}
        onClick={() => input.current?.click()}
      >
        {children}
      </button>
      <input
        ref={input}
        type="file"
        accept={accept}
        hidden
        data-testid={testId}
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = "";
          if (file) void onFile(file);
        }}
      />
    </>
  );
}
