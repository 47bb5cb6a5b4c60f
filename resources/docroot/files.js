// The file list of the Wi-Fi transfer. "/files" answers with
//   [{'name':'take.wav', 'id':0},{'name':'it\'s.mid', 'id':1}]
// in which a name escapes backslash, both quotes and control characters (\\ \' \" \uXXXX). The
// list is read by this small parser, never evaluated, and names reach the page only as text.
"use strict";

function parseFileList(text) {
  const files = [];
  let i = 0;
  const fail = () => { throw new Error("the list from the program is damaged"); };
  const skipSpace = () => { while (i < text.length && /\s/.test(text[i])) i++; };
  const expect = (s) => { skipSpace(); if (text.startsWith(s, i)) i += s.length; else fail(); };
  const quoted = () => {
    skipSpace();
    if (text[i] !== "'") fail();
    i++;
    let out = "";
    while (i < text.length && text[i] !== "'") {
      if (text[i] === "\\") {
        const next = text[i + 1];
        if (next === "u") {
          const hex = text.substr(i + 2, 4);
          if (!/^[0-9A-Fa-f]{4}$/.test(hex)) fail();
          out += String.fromCharCode(parseInt(hex, 16));
          i += 6;
        } else if (next === "\\" || next === "'" || next === "\"") {
          out += next;
          i += 2;
        } else {
          fail();
        }
      } else {
        out += text[i++];
      }
    }
    if (text[i] !== "'") fail();
    i++;
    return out;
  };
  expect("[");
  skipSpace();
  if (text[i] === "]") return files;
  for (;;) {
    expect("{");
    if (quoted() !== "name") fail();
    expect(":");
    const name = quoted();
    expect(",");
    if (quoted() !== "id") fail();
    expect(":");
    skipSpace();
    const digits = /^\d+/.exec(text.slice(i));
    if (!digits) fail();
    i += digits[0].length;
    expect("}");
    files.push({ name: name, id: Number(digits[0]) });
    skipSpace();
    if (text[i] === "]") return files;
    expect(",");
  }
}

function showFiles(files) {
  const list = document.getElementById("files");
  const status = document.getElementById("status");
  list.replaceChildren();
  for (const file of files) {
    const item = document.createElement("li");
    const link = document.createElement("a");
    link.href = "/files/" + encodeURIComponent(file.name);
    link.setAttribute("download", file.name);
    link.textContent = file.name;
    item.appendChild(link);
    list.appendChild(item);
  }
  status.textContent = files.length ? "" : "The media folder is empty.";
}

async function loadFiles() {
  const status = document.getElementById("status");
  try {
    const answer = await fetch("/files", { cache: "no-store" });
    if (!answer.ok) throw new Error("the program answered " + answer.status);
    showFiles(parseFileList(await answer.text()));
  } catch (e) {
    status.textContent = "The list cannot be shown: " + e.message + ".";
  }
}

document.addEventListener("DOMContentLoaded", loadFiles);
