import { Send, Sparkles } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { haptics } from "../haptics/HapticService";
import { useLang } from "../i18n/LanguageProvider";
import { composeReply } from "./engine";
import type { Message } from "./message";
import { MessageRow, TypingIndicator } from "./MessageRow";

// A reply follows its question after 800 ms plus up to 1200 ms more, drawn when the question is sent.
const replyDelayMinMs = 800;
const replyDelaySpreadMs = 1200;

const chipClasses =
  "px-3 py-1.5 text-xs rounded-full bg-brand-green-50 text-brand-green-dark border border-brand-green hover:bg-brand-green-100 transition-colors";
const sendClasses = "w-10 h-10 rounded-full flex items-center justify-center flex-shrink-0 transition-all active:scale-95";
const sendEnabled = "bg-gradient-to-r from-brand-green to-brand-green-dark text-white hover:shadow-lg";
const sendDisabled = "bg-gray-200 text-gray-400 cursor-not-allowed";

/**
 * The Ask AI tab: a chat with the local assistant. Nothing of the conversation leaves the page or
 * outlives it.
 */
export function AssistantPage() {
  const { t } = useLang();
  const [messages, setMessages] = useState<Message[]>(() => [
    { id: "1", text: t.aiGreeting, sender: "assistant", timestamp: new Date() },
  ]);
  const [input, setInput] = useState("");
  const [isTyping, setIsTyping] = useState(false);
  const [reported, setReported] = useState<ReadonlySet<string>>(() => new Set());
  const endRef = useRef<HTMLDivElement>(null);
  const inputRef = useRef<HTMLInputElement>(null);

  // Every new message brings the end of the list into view; the typing flag alone does not.
  useEffect(() => {
    endRef.current?.scrollIntoView({ behavior: "smooth" });
  }, [messages]);

  const append = (message: Message) => setMessages((current) => [...current, message]);

  // Declared before `send`, which schedules it: when `send` calls a function declared below it, the hooks
  // linter takes the clock and random reads in `send` for reads during render.
  async function answer(question: string) {
    const reply = composeReply(question, t);
    const now = Date.now();
    append({ id: String(now + 1), text: reply, sender: "assistant", timestamp: new Date(now) });
    setIsTyping(false);
    await haptics.success();
  }

  async function send() {
    const question = input;
    if (question.trim() === "") return;
    await haptics.buttonPress();
    const now = Date.now();
    append({ id: String(now), text: question, sender: "user", timestamp: new Date(now) });
    setInput("");
    setIsTyping(true);
    // Not cancelled when the page is left: the reply then goes nowhere, but its haptic still fires.
    setTimeout(() => void answer(question), replyDelayMinMs + Math.random() * replyDelaySpreadMs);
  }

  async function fillPrompt(prompt: string) {
    await haptics.selection();
    setInput(prompt);
    inputRef.current?.focus();
  }

  async function report(id: string) {
    await haptics.buttonPress();
    setReported((current) => new Set(current).add(id));
    await haptics.success();
  }

  const canSend = input.trim() !== "";
  const showPrompts = messages.length === 1 && !isTyping;
  const quickPrompts = [t.quickPrompt1, t.quickPrompt2, t.quickPrompt3, t.quickPrompt4, t.quickPrompt5];

  return (
    <div className="flex flex-col h-[calc(100vh-14rem)]">
      <div className="bg-gradient-to-r from-brand-green to-brand-green-dark text-white rounded-t-2xl px-4 py-3 flex items-center gap-3 shadow-md">
        <div className="w-12 h-12 rounded-full bg-white/20 flex items-center justify-center flex-shrink-0">
          <Sparkles size={24} />
        </div>
        <div>
          <h2 className="text-xl font-bold">{t.jobSearchAssistant}</h2>
          <p className="text-sm text-brand-green-50">{t.askMeAnything}</p>
        </div>
      </div>

      <div className="flex-1 overflow-y-auto bg-gray-50 p-4 space-y-4">
        {messages.map((message, index) => (
          // Replies and questions may share an id (a reply's is a millisecond ahead): the list only grows.
          <MessageRow
            key={index}
            message={message}
            reported={reported.has(message.id)}
            onReport={() => void report(message.id)}
          />
        ))}
        {isTyping && <TypingIndicator />}
        <div ref={endRef} />
      </div>

      {showPrompts && (
        <div className="bg-white border-t px-4 py-3">
          <p className="text-xs text-gray-500 mb-2">{t.quickSuggestions}</p>
          <div className="flex flex-wrap gap-2">
            {quickPrompts.map((prompt) => (
              <button key={prompt} type="button" onClick={() => void fillPrompt(prompt)} className={chipClasses}>
                {prompt}
              </button>
            ))}
          </div>
        </div>
      )}

      <div className="bg-white border-t px-4 pt-3 pb-safe-ios flex items-center gap-2">
        <input
          ref={inputRef}
          type="text"
          value={input}
          onChange={(event) => setInput(event.target.value)}
          onKeyDown={(event) => {
            // The Enter that ends an input method's composition only commits the text (WebKit gives it
            // key code 229).
            if (event.key !== "Enter" || event.nativeEvent.isComposing || event.keyCode === 229) return;
            void send();
          }}
          placeholder={t.typeMessage}
          className="flex-1 min-w-0 px-4 py-2 bg-gray-100 rounded-full text-sm text-gray-800 focus:outline-none focus:ring-2 focus:ring-brand-green"
        />
        <button
          type="button"
          onClick={() => void send()}
          disabled={!canSend}
          className={`${sendClasses} ${canSend ? sendEnabled : sendDisabled}`}
        >
          <Send size={20} />
        </button>
      </div>
    </div>
  );
}
